// What a pass's memo tree takes from the platform allocator, known from the order before the pass
// starts.
#pragma once

#include <cstdint>

namespace plimbench {

// Bytes that the memo tree of a whole PLIM pass of `order` (at least 2) takes when every node and
// every value is a block of the platform allocator of its own: 2^(order+1) − order − 3 nodes
// and 2^order − order − 1 values, each at what glibc's malloc spends on a block of its size
// (other allocators spend no more). UINT64_MAX from where the figure no longer fits. 0 in a
// build with the tree's allocation layer, whose slabs are checked one by one as they are taken.
std::uint64_t platformTreeBytes(std::int32_t order);

}  // namespace plimbench
