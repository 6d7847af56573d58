// Reading the kernel's files on Linux: /proc and /sys texts, without the heap.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace plimbench::platform {

// Reads a file from `offset` on into `buffer`, without touching the heap: a block that a
// reading left behind on the allocator's lists could keep the heap from shrinking. Empty when
// the file cannot be read. The kernel's text files take an offset as they take a read: the
// text is made afresh up to it.
std::string_view readKernelFile(const char* path, std::uint64_t offset, std::span<char> buffer);

}  // namespace plimbench::platform
