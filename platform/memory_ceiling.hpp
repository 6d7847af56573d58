// Memory ceiling of the process: an allocation the machine cannot back fails with
// std::bad_alloc, instead of being granted on credit and answered later by the kernel's
// out-of-memory killer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plimbench::platform {

// An address-space limit that limits nothing.
inline constexpr std::uint64_t noLimit = UINT64_MAX;

// Kept back from the memory available at start for the rest of the system: an eighth of it,
// and at least 256 MiB.
std::uint64_t safetyMargin(std::uint64_t availableBytes);

// The margin kept back from the machine's available memory for the whole run, however much the
// run itself takes later: safetyMargin() of the figure the first installMemoryCeiling() was
// given, or, without one, of availableMemory() at the first call.
std::uint64_t machineMargin();

// Fixes machineMargin() from the memory available at start; a later call never lowers it.
// Called by installMemoryCeiling().
void fixMachineMargin(std::optional<std::uint64_t> availableBytes);

// The address-space limit to run under: what the process has mapped already (`bytesInUse`:
// code, libraries, buffers, mostly not backed by memory of its own, yet counted by the limit)
// plus what is available less the safety margin, but never above `currentLimit`, so a lower
// limit set from outside wins. When less than the margin is available, the process gets no room
// to grow. Unknown available memory leaves `currentLimit` as it is.
std::uint64_t memoryCeiling(std::optional<std::uint64_t> availableBytes, std::uint64_t bytesInUse,
                            std::uint64_t currentLimit);

// The "MemAvailable" figure of a /proc/meminfo text, in bytes; nullopt when the line is missing
// (kernels before 3.14), malformed, or has no line end (it may have been cut short).
std::optional<std::uint64_t> parseMemAvailable(std::string_view meminfo);

// Memory the machine can give at this moment: Linux's MemAvailable, or the physical memory when
// that cannot be read; Windows' available physical memory; nullopt when none is known.
std::optional<std::uint64_t> availableMemory();

// What the process holds now, in bytes; both 0 when that cannot be read.
struct PLIM_usage {
  // What the ceiling counts: on Linux everything mapped, as the address-space limit does; on
  // Windows the commit charge.
  std::uint64_t addressSpace = 0;
  // What is in physical memory (on Windows the working set, shared pages included).
  std::uint64_t resident = 0;
};
PLIM_usage memoryInUse();

// The address-space limits the process runs under, as getrlimit tells them: each absent where
// it limits nothing, and both on Windows, which has no such limit.
struct PLIM_addressSpaceLimits {
  std::optional<std::uint64_t> soft;
  std::optional<std::uint64_t> hard;
};
PLIM_addressSpaceLimits addressSpaceLimits();

// Puts the process under the ceiling for `availableBytes` (the program passes availableMemory();
// end-to-end tests pass a small figure): on Linux by lowering the soft address-space limit, on
// Windows, which has no such limit, by keeping it for memoryAllows. Fixes the machine's margin
// from the same figure. Call once, at start, before memory is needed. Never raises a limit,
// writes nothing, and sets no ceiling in an AddressSanitizer build (the margin still holds).
void installMemoryCeiling(std::optional<std::uint64_t> availableBytes);

// Bytes the process may still take now: the least room that the machine's available memory
// (less machineMargin()) and every limit the process runs under (control groups on Linux, a job
// on Windows; each less cgroupMargin() of its limit) leave it; nullopt when nothing limits it.
// Reads no more than a few small files and never touches the heap.
std::optional<std::uint64_t> memoryRoomNow();

// Whether the process may take `bytes` more memory now without pressing the machine (or a limit
// it runs under) beyond the ceiling; asked before every large block, so that such a block fails
// with std::bad_alloc rather than being granted on credit.
bool memoryAllows(std::uint64_t bytes);

// Gives the physical memory of released blocks back to the system. Their addresses may stay
// mapped, for the allocator to hand out again.
void returnFreedMemory();

}  // namespace plimbench::platform
