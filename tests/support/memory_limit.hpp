// A limit on the memory the test process may take, for tests of what running out does.
#pragma once

#include <cstdint>

namespace plimbench::testing {

// While alive, the process may take at most `extraBytes` more memory than it holds now, as
// under the program's ceiling: on Linux an address-space limit, which makes the platform
// allocator fail; on Windows a memory limit on a job the process is put in, which
// platform::memoryAllows respects and Windows enforces. Not for AddressSanitizer builds, whose
// runtime cannot work under such a limit.
class MemoryLimit {
 public:
  explicit MemoryLimit(std::uint64_t extraBytes);
  ~MemoryLimit();

  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;

  // False where a limit is accepted but does not act: QEMU's user mode takes an address-space
  // limit for the program it runs and applies it to nothing, Wine keeps no memory limit of a
  // job.
  static bool limitsAct();

 private:
  // What the destructor puts back (Linux: the soft limit before).
  std::uint64_t previous_ = 0;
};

}  // namespace plimbench::testing
