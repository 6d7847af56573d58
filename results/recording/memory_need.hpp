// What a recording's programs need of memory, told before the first run: the estimate of a pass,
// against a memory cap and, for copies at once, against the room the machine leaves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plimbench::results {

// About how much memory a PLIM pass of `order` takes at its peak, in bytes: 211 MiB at order 22
// (the peak that bench/plimbench_pass_memory measures for the tree's own allocation layer, the
// default build: 24 bytes a node and 4 a cached value, with 2^(n+1) nodes and 2^n values), twice
// that for each further order and half for each order less, but never below the two 64 KiB slabs
// (one of nodes, one of values) that every pass maps first and the program's memory ceiling
// counts whole. The platform allocator's build needs nearly twice as much; this is a floor, for
// telling a cap or a number of copies that cannot work, not a promise that more will.
std::uint64_t memoryNeedEstimate(std::int32_t order);

// The warning for a memory cap below what a program's first order needs ("the first order, 22,
// needs about 211 MiB; the cap is 64 MiB"); nullopt where the cap is not below it.
std::optional<std::string> capBelowFirstOrder(std::uint64_t capBytes, std::int32_t firstOrder);

// The limits on a run's memory that the recorder can see, beside its own cap, each absent where
// none applies: the address-space limit (RLIMIT_AS) that its runs inherit (its soft limit; with
// a cap, its hard limit where that is below the cap, since the cap lowers the rest), the room
// that the memory limits of its cgroups leave where that is less than the machine's, and the
// room that the machine's available memory leaves after the program's margin.
struct MemoryLimits {
  std::optional<std::uint64_t> addressSpace;
  std::optional<std::uint64_t> cgroupRoom;
  std::optional<std::uint64_t> machineRoom;
};

// The limits of this process now, for runs under `capBytes` where one is set.
MemoryLimits memoryLimitsNow(std::optional<std::uint64_t> capBytes);

// Why runs that ended at their memory end finished not even the first order, by the tightest
// limit of those known: the cap where it is below the first order's need (as capBelowFirstOrder
// says) or is the tightest, else the address-space limit, the cgroup's or the machine's, with
// its figure ("none finished the first order, 22, under the address-space limit (RLIMIT_AS) of
// 1 GiB that plimbench-record runs under, below the cap of 2 GiB").
std::string memoryEndReason(std::int32_t firstOrder, std::optional<std::uint64_t> capBytes, const MemoryLimits& limits);

// Whether `copies` copies of the program, each needing `needPerCopy` bytes for the first order,
// fit in `room`: the bytes the machine and every limit on it leave, less their margins (what
// platform::memoryRoomNow() tells, the rule each copy applies to itself before a pass).
struct CopiesFit {
  std::int32_t copies = 1;
  std::uint64_t needPerCopy = 0;
  // copies × needPerCopy, held at UINT64_MAX rather than wrapping.
  std::uint64_t needed = 0;
  // Absent where nothing limits the memory.
  std::optional<std::uint64_t> room;

  bool fits() const { return !room || needed <= *room; }
};

// The copies start at once and each sees what the others took before its own check, so the last
// of them to check finds the room less the others' first order: they all fit exactly when the
// sum of their needs fits the room that one alone would find.
CopiesFit copiesFit(std::int32_t copies, std::uint64_t needPerCopy, std::optional<std::uint64_t> room);

// The same against the room of this machine now.
CopiesFit copiesFitNow(std::int32_t copies, std::uint64_t needPerCopy);

// Why copies that do not fit are refused, with the figures: "3 copies of the first order, 22,
// need about 633 MiB together (211 MiB each); the memory available and any limit of a cgroup or
// job leave 400 MiB after their margins: ...".
std::string copiesRefusal(const CopiesFit& fit, std::int32_t firstOrder);

}  // namespace plimbench::results
