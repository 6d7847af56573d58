// Huge pages on Linux: transparent huge pages, asked for region by region with madvise, so that
// they do not depend on the system-wide mode being `always`.
#include "platform/huge_pages.hpp"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include "platform/linux/kernel_files.hpp"

namespace plimbench::platform {

std::optional<std::size_t> hugePageBytes() { return hugePageBytesFrom(readKernelFile); }

bool adviseHugePages(void* address, std::size_t bytes) noexcept {
  // Refused with EINVAL by a kernel without transparent huge pages; accepted, and without
  // effect, where the mode is `never`.
  return ::madvise(address, bytes, MADV_HUGEPAGE) == 0;
}

bool adviseSmallPages(void* address, std::size_t bytes) noexcept {
  return ::madvise(address, bytes, MADV_NOHUGEPAGE) == 0;
}

bool populatePages(void* address, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  // From the start of the page that holds the first byte, as madvise asks; populating a page
  // that is in place already changes nothing in it.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(address) / page * page;
  // EINVAL from kernels before 5.14; the pages then fault in one by one as they are first used.
  return ::madvise(reinterpret_cast<void*>(start), bytes + (reinterpret_cast<std::uintptr_t>(address) - start),
                   MADV_POPULATE_WRITE) == 0;
#else
  static_cast<void>(address);
  static_cast<void>(bytes);
  return false;
#endif
}

std::optional<std::uint64_t> threadCpuNanoseconds() noexcept {
  timespec now{};
  if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U + static_cast<std::uint64_t>(now.tv_nsec);
}

std::optional<std::uint64_t> firstTouchNanoseconds(void* address, std::size_t bytes) noexcept {
  const std::optional<std::uint64_t> start = threadCpuNanoseconds();
  if (!start) return std::nullopt;
  if (!populatePages(address, bytes)) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    volatile auto* const at = static_cast<volatile unsigned char*>(address);
    for (std::size_t offset = 0; offset < bytes; offset += page) at[offset] = 0;
  }
  const std::optional<std::uint64_t> end = threadCpuNanoseconds();
  if (!end) return std::nullopt;
  return *end - *start;
}

std::optional<std::string_view> hugePageSwitchMissing() {
  // Reads the switch without changing it; EINVAL from a kernel that predates it.
  if (::prctl(PR_GET_THP_DISABLE, 0UL, 0UL, 0UL, 0UL) < 0) {
    return "this kernel has no switch for a process's huge pages (PR_SET_THP_DISABLE, Linux 3.15)";
  }
  return std::nullopt;
}

bool switchHugePages(bool on) noexcept {
  // The flag outweighs MADV_HUGEPAGE: a process with it set gets no huge page at all.
  return ::prctl(PR_SET_THP_DISABLE, on ? 0UL : 1UL, 0UL, 0UL, 0UL) == 0;
}

}  // namespace plimbench::platform
