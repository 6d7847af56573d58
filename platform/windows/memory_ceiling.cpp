// Memory ceiling of the process on Windows: the system's memory status and the process's commit
// charge for the figures, a ceiling the process keeps itself, since Windows has no address-space
// limit to lower.
#include "platform/memory_ceiling.hpp"

#include <algorithm>

#include <malloc.h>
// std::min and std::max, not the macros of windows.h. MinGW's C++ library defines it already.
#ifndef NOMINMAX
#define NOMINMAX 1
#endif
#include <windows.h>
// Needs the declarations of windows.h before it.
#include <psapi.h>

#include "platform/address_sanitizer.hpp"
#include "platform/memory_room.hpp"

namespace plimbench::platform {
namespace {

// Set once, at start, before the prompt: the program has no other thread by then.
std::uint64_t ceiling = noLimit;

std::optional<MEMORYSTATUSEX> memoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status) == 0) return std::nullopt;
  return status;
}

std::optional<PROCESS_MEMORY_COUNTERS> processCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) {
    return std::nullopt;
  }
  return counters;
}

// What a job with a memory limit leaves the process: the limit less what is committed, less the
// limit's margin, by the rule of a control group on Linux; nullopt outside a job or in one
// without such a limit. Windows reports no job's current commit through a documented call, so the process's
// own commit stands for the job's: exact for a job made to run the program alone, and a job's
// own limit still refuses a commit past it in any case.
std::optional<std::uint64_t> roomInJob(std::uint64_t committed) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
  // A null handle asks about the job of the calling process; outside any job the call fails.
  if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job,
                                nullptr) == 0) {
    return std::nullopt;
  }
  std::optional<std::uint64_t> limit;
  if ((job.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
    limit = job.ProcessMemoryLimit;
  }
  if ((job.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
    limit = std::min<std::uint64_t>(limit.value_or(noLimit), job.JobMemoryLimit);
  }
  if (!limit) return std::nullopt;
  return cgroupRoom(*limit, committed, 0U);
}

}  // namespace

std::optional<std::uint64_t> availableMemory() {
  // Physical memory that can be had without paging out, standby pages included: Windows' own
  // counterpart of Linux's MemAvailable.
  const std::optional<MEMORYSTATUSEX> status = memoryStatus();
  if (!status) return std::nullopt;
  return status->ullAvailPhys;
}

PLIM_addressSpaceLimits addressSpaceLimits() { return {}; }

PLIM_usage memoryInUse() {
  // The commit charge of the process is what Windows backs with memory or the paging file, and
  // what a job's memory limit counts: it takes the place of Linux's address space. Windows
  // reports it twice, as PagefileUsage and PrivateUsage; Wine fills in only the first (with the
  // memory the process has touched).
  const std::optional<PROCESS_MEMORY_COUNTERS> counters = processCounters();
  if (!counters) return {};
  return {counters->PagefileUsage, counters->WorkingSetSize};
}

void installMemoryCeiling(std::optional<std::uint64_t> availableBytes) {
  fixMachineMargin(availableBytes);
  if constexpr (addressSanitizer) return;
  // Windows commits memory rather than granting it on credit, so a request past what the
  // machine can back fails by itself; long before that, though, the machine would page itself
  // to a standstill. The same rule as on Linux keeps the process below that point.
  ceiling = memoryCeiling(availableBytes, memoryInUse().addressSpace, ceiling);
}

std::optional<std::uint64_t> memoryRoomNow() {
  std::optional<std::uint64_t> room;
  if (const std::optional<MEMORYSTATUSEX> status = memoryStatus()) {
    room = machineRoom(status->ullAvailPhys, machineMargin());
  }
  if (const std::optional<std::uint64_t> job = roomInJob(memoryInUse().addressSpace)) {
    room = std::min(room.value_or(noLimit), *job);
  }
  return room;
}

bool memoryAllows(std::uint64_t bytes) {
  // The ceiling set at start is the backstop, as the address-space limit is on Linux; the room
  // now follows what other programs and a job leave while the run goes on.
  const std::uint64_t committed = memoryInUse().addressSpace;
  if (committed > ceiling || bytes > ceiling - committed) return false;
  const std::optional<std::uint64_t> room = memoryRoomNow();
  return !room || bytes <= *room;
}

void returnFreedMemory() {
  // The C runtime's heap hands the large blocks of a pass back to the system as they are freed;
  // this also gives back the pages of small free blocks, where the runtime is able to.
  static_cast<void>(_heapmin());
}

}  // namespace plimbench::platform
