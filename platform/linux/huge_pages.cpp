// Huge pages on Linux: transparent huge pages, asked for region by region with madvise, so that
// they do not depend on the system-wide mode being `always`.
#include "platform/huge_pages.hpp"

#include <array>

#include <sys/mman.h>

#include "platform/linux/kernel_files.hpp"

namespace plimbench::platform {

std::optional<std::size_t> hugePageBytes() {
  // The size of a page-middle-directory entry's page, x86-64's and most arm64 kernels' alike.
  constexpr std::size_t usual = std::size_t{2} << 20U;
  // One number of at most ten digits and a line end.
  std::array<char, 32> buffer{};
  return parseHugePageSize(readKernelFile("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", 0, buffer))
      .value_or(usual);
}

bool adviseHugePages(void* address, std::size_t bytes) noexcept {
  // Refused with EINVAL by a kernel without transparent huge pages; accepted, and without
  // effect, where the mode is `never`.
  return ::madvise(address, bytes, MADV_HUGEPAGE) == 0;
}

}  // namespace plimbench::platform
