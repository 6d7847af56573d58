// Memory ceiling of the process on Linux: /proc for the figures, the address-space limit for the
// ceiling, the C library's trim to hand memory back.
#include "platform/memory_ceiling.hpp"

#include <array>
#include <span>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/address_sanitizer.hpp"
#include "platform/kernel_text.hpp"
#include "platform/linux/kernel_files.hpp"
#include "platform/linux/memory_ceiling.hpp"
#include "platform/memory_room.hpp"

namespace plimbench::platform {
namespace {

// Where memoryRoomNow and memoryAllows read the kernel's files.
PLIM_fileReader memoryFileReader = readKernelFile;

std::optional<std::uint64_t> physicalMemory() {
  // sysconf asks the kernel directly, so this works where /proc is not mounted.
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

std::optional<std::uint64_t> availableMemory() {
  // MemAvailable counts what can be had without swapping, page cache that can be dropped
  // included; it is the third line, well inside the buffer. Without it, the physical memory is
  // the best bound there is, and the margin still keeps something back.
  std::array<char, 4096> buffer{};
  if (const auto available = parseMemAvailable(readKernelFile("/proc/meminfo", 0, buffer))) return available;
  return physicalMemory();
}

PLIM_usage memoryInUse() {
  // statm begins with the whole address space and the resident part, both in pages.
  std::array<char, 128> buffer{};
  std::string_view statm = readKernelFile("/proc/self/statm", 0, buffer);
  const std::optional<std::uint64_t> pages = wholeNumber(takeUntil(statm, ' '));
  const std::optional<std::uint64_t> residentPages = wholeNumber(takeUntil(statm, ' '));
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (!pages || !residentPages || pageSize <= 0) return {};
  const auto bytesPerPage = static_cast<std::uint64_t>(pageSize);
  return {*pages * bytesPerPage, *residentPages * bytesPerPage};
}

PLIM_addressSpaceLimits addressSpaceLimits() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0) return {};
  const auto known = [](rlim_t value) {
    return value == RLIM_INFINITY ? std::nullopt : std::optional<std::uint64_t>(value);
  };
  return {known(limit.rlim_cur), known(limit.rlim_max)};
}

void installMemoryCeiling(std::optional<std::uint64_t> availableBytes) {
  fixMachineMargin(availableBytes);
  // AddressSanitizer reserves terabytes of address space for its shadow memory; any ceiling
  // derived from real memory would stop it at once, so that build runs without one.
  if constexpr (addressSanitizer) return;
  // The address-space limit rather than the data limit: it counts every mapping the allocator
  // makes, heap and mmap alike, on every kernel, while the data limit counts anonymous mappings
  // only since Linux 4.7 and can be turned into a mere warning (ignore_rlimit_data). It is also
  // the limit that `ulimit -v` and `prlimit --as` set, so a user's lower limit is simply kept.
  // With the kernel overcommitting, only such a limit makes the allocator's request fail, and
  // the request failing is what turns into std::bad_alloc.
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
  const std::uint64_t current = limit.rlim_cur == RLIM_INFINITY ? noLimit : limit.rlim_cur;
  const std::uint64_t ceiling = memoryCeiling(availableBytes, memoryInUse().addressSpace, current);
  if (ceiling >= current) return;
  // Only the soft limit: the hard one stays where it was.
  limit.rlim_cur = static_cast<rlim_t>(ceiling);
  // A refusal leaves the run as it would have been without a ceiling.
  static_cast<void>(::setrlimit(RLIMIT_AS, &limit));
}

PLIM_fileReader replaceMemoryFileReader(PLIM_fileReader read) {
  const PLIM_fileReader replaced = memoryFileReader;
  memoryFileReader = read;
  return replaced;
}

std::optional<std::uint64_t> memoryRoomNow() { return memoryRoom(memoryFileReader, machineMargin()); }

bool memoryAllows(std::uint64_t bytes) {
  // The address-space limit set at start stays the backstop for every allocation; this follows
  // what a container's limit and the other programs on the machine leave now.
  const std::optional<std::uint64_t> room = memoryRoomNow();
  return !room || bytes <= *room;
}

void returnFreedMemory() {
  // The allocator keeps small freed blocks on its own lists, their pages resident. Trimming
  // merges them and hands their pages back. The heap itself keeps its extent, because the
  // allocator's per-thread cache holds on to a few blocks, among them the last one a pass
  // allocated; the next pass reuses that range, so the address space still grows only to what
  // the largest pass needs.
  ::malloc_trim(0);
}

}  // namespace plimbench::platform
