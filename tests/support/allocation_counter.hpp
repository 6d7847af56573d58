// Test-only replacement of the global allocation operators that counts what passes through.
#pragma once

#include <cstdint>

namespace plimbench::testing {

struct AllocationCounts {
  std::uint64_t allocations = 0;
  std::uint64_t releases = 0;

  std::int64_t live() const {
    return static_cast<std::int64_t>(allocations) - static_cast<std::int64_t>(releases);
  }
};

// Counts since program start, over every operator new and delete of the test binary, with each
// memo tree node and value cell counted as one block whether or not it comes from a pool.
AllocationCounts allocationCounts();

// Counts made between construction and the call of `counts()`.
class AllocationScope {
 public:
  AllocationScope() : start_(allocationCounts()) {}
  AllocationCounts counts() const {
    const AllocationCounts now = allocationCounts();
    return {now.allocations - start_.allocations, now.releases - start_.releases};
  }

 private:
  AllocationCounts start_;
};

}  // namespace plimbench::testing
