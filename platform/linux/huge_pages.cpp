// Huge pages on Linux: transparent huge pages, asked for region by region with madvise, so that
// they do not depend on the system-wide mode being `always`.
#include "platform/huge_pages.hpp"

#include <sys/mman.h>

#include "platform/linux/kernel_files.hpp"

namespace plimbench::platform {

std::optional<std::size_t> hugePageBytes() { return hugePageBytesFrom(readKernelFile); }

bool adviseHugePages(void* address, std::size_t bytes) noexcept {
  // Refused with EINVAL by a kernel without transparent huge pages; accepted, and without
  // effect, where the mode is `never`.
  return ::madvise(address, bytes, MADV_HUGEPAGE) == 0;
}

}  // namespace plimbench::platform
