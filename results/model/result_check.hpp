// The rules every run's table keeps, as the program writes it: checked on saved console output
// by the saved-run reader and on a result file as a whole, so that neither reads on trust what
// the program cannot have written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::results {

// The orders a build may start at, as the build's settings allow them.
inline constexpr std::int32_t leastFirstOrder = 2;
inline constexpr std::int32_t mostFirstOrder = 9999;

// The program's status when memory ran out: the status of the memory-cap and out-of-memory endings.
inline constexpr int outOfMemoryExitStatus = 3;

// Times at or above this (some 31 years) are no time a run can have taken: a damaged file.
inline constexpr std::int64_t timeBoundMs = 1'000'000'000'000;

// Sizes at or above this (2^60 bytes, an exbibyte) are no size of a machine's memory, cache or
// page, nor of what a run held: a damaged file.
inline constexpr std::uint64_t sizeBoundBytes = std::uint64_t{1} << 60U;

// Signals end a process by a number from 1 up, which a wait status holds in seven bits.
inline constexpr int mostSignal = 127;

// What is wrong with a table line after the line before it (none before the first line).
enum class LineFault {
  none,
  firstOrderOutOfRange,  // the first line's order is not from leastFirstOrder to mostFirstOrder
  orderNotNext,          // the order is not the one after the line before's
  noMethod,              // the line measures neither method
  plimBack,              // PLIM measured again after a line without it
  laplaceBack,           // Laplace measured again after a line without it
};
LineFault lineFault(const std::optional<Row>& previous, const Row& row);

// Checks what a result file holds beyond the kind of each field: at least one run, each of as
// many copies as the settings say; each copy's exit status, signal and ending agree; its table
// keeps the rules of lineFault, starts at the build's first order where the build is known,
// measures no method the build lacks, has times below timeBoundMs and, where the copy counts,
// from 0 up (a copy whose clock went back failed), and holds at least one line where the copy
// ended normally. Throws Refused naming the field by its JSON path: `pathOf(run, copy)` names a
// copy (by default "runs[2].copies[1]", as version 3 writes it), so that a refusal of an older
// file names the entry that file holds: "runs[5].table[4].order: 23 after 21".
using CopyPath = std::function<std::string(std::size_t run, std::size_t copy)>;
void checkResult(const Result& result, const CopyPath& pathOf = {});

// The first time of `table` below 0 ms, as the program prints it when its clock was set back
// during a pass: "the clock went back: order 23 took -3592864 ms (PLIM)"; nullopt for none.
std::optional<std::string> clockWentBack(const std::vector<Row>& table);

}  // namespace plimbench::results
