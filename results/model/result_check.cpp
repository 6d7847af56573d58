// The checks of a result beyond the kinds of its fields: what the program and the recording
// cannot have written is refused with the field's path.
#include "results/model/result_check.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "results/model/result_file.hpp"

namespace plimbench::results {
namespace {

// Throws, so a check stops at the first fault it meets. Being [[noreturn]], it also lets the cases
// of the switch in checkTable end without a break.
[[noreturn]] void refuse(const std::string& path, const std::string& why) { throw Refused(path + ": " + why); }

std::string endingQuoted(Ending ending) { return "\"" + std::string(endingName(ending)) + "\""; }

// The exit status and signal that each ending allows: the recording's own mapping, read back.
void checkEnding(const Copy& run, const std::string& path) {
  // `run` is a single copy here. These three endings are told by an exit status, which a copy
  // ended by a signal does not have. A timedOut copy meets none of the tests in this function, so
  // it may carry any status or signal.
  const bool statusEnding = run.ending == Ending::normal || run.ending == Ending::memoryCap ||
                            run.ending == Ending::outOfMemory;
  if (statusEnding && run.signal) {
    refuse(path + ".signal", std::to_string(*run.signal) + ", but the run ended " + endingQuoted(run.ending));
  }
  if (run.ending == Ending::normal && run.exitStatus != 0) {
    refuse(path + ".exit_status", std::to_string(run.exitStatus) + ", but the run ended \"normal\" (status 0)");
  }
  if ((run.ending == Ending::memoryCap || run.ending == Ending::outOfMemory) &&
      run.exitStatus != outOfMemoryExitStatus) {
    refuse(path + ".exit_status", std::to_string(run.exitStatus) + ", but the run ended " + endingQuoted(run.ending) +
                                      " (status " + std::to_string(outOfMemoryExitStatus) + ")");
  }
  // A failed run ended by a signal, with a status of no other ending, or with a reason of the
  // recording's (a program that could not be started).
  if (run.ending == Ending::failed && !run.signal && !run.failure &&
      (run.exitStatus == 0 || run.exitStatus == outOfMemoryExitStatus)) {
    // Status 0 alone would mean a normal end and outOfMemoryExitStatus alone a memory end, so
    // neither explains a failure by itself. Status 1, for example, passes without a signal or a
    // reason.
    refuse(path + ".exit_status", std::to_string(run.exitStatus) +
                                      " without a signal or a reason, but the run ended \"failed\"");
  }
}

// An absent time is fine, as the method was not measured. A time of -5 ms is refused in a copy
// that counts but kept in one that failed or timed out. The upper bound holds for every copy, and
// a time equal to timeBoundMs is already refused.
void checkTime(const std::optional<std::int64_t>& ms, bool counting, const std::string& path) {
  if (!ms) return;
  if (*ms < 0 && counting) refuse(path, std::to_string(*ms) + " is below 0 ms in a copy that counts (one whose clock went back failed)");
  if (*ms >= timeBoundMs) refuse(path, std::to_string(*ms) + " is no time a run can take (10^12 ms or more)");
}

// Without a build there is no list to check against, so every method is accepted.
bool buildHas(const std::optional<Build>& build, std::string_view method) {
  return !build || std::find(build->methods.begin(), build->methods.end(), method) != build->methods.end();
}

void checkTable(const Copy& run, const std::optional<Build>& build, const std::string& path) {
  // Copies with any other ending may have an empty table; the loop below then has nothing to
  // check.
  if (run.table.empty() && run.ending == Ending::normal) {
    refuse(path + ".table", "no lines, but the run ended \"normal\"");
  }
  // Empty for the first line, which is how lineFault knows to apply the range of first orders
  // instead of the step from the line before.
  std::optional<Row> previous;
  for (std::size_t index = 0; index < run.table.size(); ++index) {
    const Row& row = run.table[index];
    const std::string line = path + ".table[" + std::to_string(index) + "]";
    // The cases that read previous->order are safe on the first line, because lineFault returns
    // those faults only when there is a previous line.
    switch (lineFault(previous, row)) {
      case LineFault::none: break;
      case LineFault::firstOrderOutOfRange:
        refuse(line + ".order", std::to_string(row.order) + " is no first order (" + std::to_string(leastFirstOrder) +
                                    " to " + std::to_string(mostFirstOrder) + ")");
      case LineFault::orderNotNext:
        refuse(line + ".order", std::to_string(row.order) + " after " + std::to_string(previous->order));
      case LineFault::noMethod: refuse(line, "measures no method");
      case LineFault::plimBack:
        refuse(line + ".plim_ms", "PLIM measured again after it was left out at order " + std::to_string(previous->order));
      case LineFault::laplaceBack:
        refuse(line + ".laplace_ms",
               "Laplace measured again after it was left out at order " + std::to_string(previous->order));
    }
    // Comparing the first line is enough: each later order must be one more than the last, so a
    // build with first order 10 can only have 10, 11, 12 and so on.
    if (index == 0 && build && row.order != build->firstOrder) {
      refuse(line + ".order",
             std::to_string(row.order) + ", but the build's first order is " + std::to_string(build->firstOrder));
    }
    if (row.plimMs && !buildHas(build, "plim")) refuse(line + ".plim_ms", "the build has no PLIM method");
    if (row.laplaceMs && !buildHas(build, "laplace")) refuse(line + ".laplace_ms", "the build has no Laplace method");
    // Whether a negative time is allowed depends on the ending of the copy, through counts.
    checkTime(row.plimMs, counts(run), line + ".plim_ms");
    checkTime(row.laplaceMs, counts(run), line + ".laplace_ms");
    // Reached only by a line that passed every check, since a refusal throws.
    previous = row;
  }
}

}  // namespace

// Judges one line against the line before it and returns the first fault found. After order 12
// with both methods, order 13 with Laplace alone is fine; PLIM times at order 14 are then
// plimBack, and order 15 straight after 13 is orderNotNext whatever it measures.
LineFault lineFault(const std::optional<Row>& previous, const Row& row) {
  if (!previous && (row.order < leastFirstOrder || row.order > mostFirstOrder)) {
    return LineFault::firstOrderOutOfRange;
  }
  if (previous && row.order != previous->order + 1) return LineFault::orderNotNext;
  if (!row.plimMs && !row.laplaceMs) return LineFault::noMethod;
  // A method that has been dropped stays dropped: the program never measures it again.
  if (previous && row.plimMs && !previous->plimMs) return LineFault::plimBack;
  if (previous && row.laplaceMs && !previous->laplaceMs) return LineFault::laplaceBack;
  return LineFault::none;
}

// Goes through the runs and copies in order and throws Refused at the first fault; returning means
// that the whole result passed.
void checkResult(const Result& result, const CopyPath& pathOf) {
  if (result.runs.empty()) refuse("runs", "no runs");
  // copiesOf gives at least 1, so the cast cannot meet a negative number and a run with no copies
  // is refused below.
  const auto copies = static_cast<std::size_t>(copiesOf(result));
  for (std::size_t run = 0; run < result.runs.size(); ++run) {
    const std::vector<Copy>& list = result.runs[run].copies;
    if (list.size() != copies) {
      refuse("runs[" + std::to_string(run) + "].copies",
             std::to_string(list.size()) + " copies, but settings.copies is " + std::to_string(copies));
    }
    for (std::size_t copy = 0; copy < list.size(); ++copy) {
      // With an empty pathOf the path is the field's place in the result, such as
      // "runs[0].copies[1]".
      const std::string path =
          pathOf ? pathOf(run, copy) : "runs[" + std::to_string(run) + "].copies[" + std::to_string(copy) + "]";
      // The ending is checked before the table, because the table checks rely on it to decide what
      // an empty table or a negative time means.
      checkEnding(list[copy], path);
      checkTable(list[copy], result.build, path);
    }
  }
}

// Reports in words instead of throwing. The first negative time is taken, PLIM before Laplace
// within a line: -3 ms for PLIM at order 12 gives "the clock went back: order 12 took -3 ms
// (PLIM)". Absent times are passed over, and nullopt means that no time is below 0.
std::optional<std::string> clockWentBack(const std::vector<Row>& table) {
  for (const Row& row : table) {
    for (const auto& [ms, method] : {std::pair{row.plimMs, "PLIM"}, std::pair{row.laplaceMs, "Laplace"}}) {
      if (ms && *ms < 0) {
        return "the clock went back: order " + std::to_string(row.order) + " took " + std::to_string(*ms) + " ms (" +
               method + ")";
      }
    }
  }
  return std::nullopt;
}

}  // namespace plimbench::results
