// Huge pages on Linux: transparent huge pages, asked for region by region with madvise, so that
// they do not depend on the system-wide mode being `always`.
#include "platform/huge_pages.hpp"

#include <sys/mman.h>
#include <sys/prctl.h>

#include "platform/linux/kernel_files.hpp"

namespace plimbench::platform {

std::optional<std::size_t> hugePageBytes() { return hugePageBytesFrom(readKernelFile); }

bool adviseHugePages(void* address, std::size_t bytes) noexcept {
  // Refused with EINVAL by a kernel without transparent huge pages; accepted, and without
  // effect, where the mode is `never`.
  return ::madvise(address, bytes, MADV_HUGEPAGE) == 0;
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
