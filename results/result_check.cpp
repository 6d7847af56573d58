// The checks of a result beyond the kinds of its fields: what the program and the recording
// cannot have written is refused with the field's path.
#include "results/result_check.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "results/result_file.hpp"

namespace plimbench::results {
namespace {

// The message puts the field's path first, as in: runs[0].exit_status: 1, but the run ended
// "normal" (status 0). Since this never returns, the cases in checkTable need no break after it.
[[noreturn]] void refuse(const std::string& path, const std::string& why) { throw PLIM_refused(path + ": " + why); }

std::string endingQuoted(PLIM_ending ending) { return "\"" + std::string(endingName(ending)) + "\""; }

// The exit status and signal that each ending allows: the recording's own mapping, read back.
void checkEnding(const PLIM_run& run, const std::string& path) {
  // These three endings are told by an exit status, which a program ended by a signal does not
  // give. The signal is looked at before the status, so a run wrong in both is refused for its
  // signal.
  const bool statusEnding = run.ending == PLIM_ending::normal || run.ending == PLIM_ending::memoryCap ||
                            run.ending == PLIM_ending::outOfMemory;
  if (statusEnding && run.signal) {
    refuse(path + ".signal", std::to_string(*run.signal) + ", but the run ended " + endingQuoted(run.ending));
  }
  if (run.ending == PLIM_ending::normal && run.exitStatus != 0) {
    refuse(path + ".exit_status", std::to_string(run.exitStatus) + ", but the run ended \"normal\" (status 0)");
  }
  // Both endings out of memory share one status, so the status cannot tell them apart and either
  // is accepted here.
  if ((run.ending == PLIM_ending::memoryCap || run.ending == PLIM_ending::outOfMemory) &&
      run.exitStatus != outOfMemoryExitStatus) {
    refuse(path + ".exit_status", std::to_string(run.exitStatus) + ", but the run ended " + endingQuoted(run.ending) +
                                      " (status " + std::to_string(outOfMemoryExitStatus) + ")");
  }
  // A failed run ended by a signal, with a status of no other ending, or with a reason of the
  // recording's (a program that could not be started).
  if (run.ending == PLIM_ending::failed && !run.signal && !run.failure &&
      (run.exitStatus == 0 || run.exitStatus == outOfMemoryExitStatus)) {
    // Status 0 alone would have been a normal end and the out-of-memory status one of the memory
    // endings, so neither explains a failure by itself. Any other status does, and passes without
    // a signal or a reason.
    refuse(path + ".exit_status", std::to_string(run.exitStatus) +
                                      " without a signal or a reason, but the run ended \"failed\"");
  }
}

// An absent time passes, as the method was not measured in that line. Otherwise 0 is the least
// accepted, and the bound itself is already refused.
void checkTime(const std::optional<std::int64_t>& ms, const std::string& path) {
  if (!ms) return;
  if (*ms < 0) refuse(path, std::to_string(*ms) + " is below 0 ms");
  if (*ms >= timeBoundMs) refuse(path, std::to_string(*ms) + " is no time a run can take (10^12 ms or more)");
}

// Without a build every method is taken as present: runs read from saved console output do not say
// what was built, so there is nothing for them to contradict.
bool buildHas(const std::optional<PLIM_build>& build, std::string_view method) {
  return !build || std::find(build->methods.begin(), build->methods.end(), method) != build->methods.end();
}

void checkTable(const PLIM_run& run, const std::optional<PLIM_build>& build, const std::string& path) {
  // An empty table is accepted for the other endings, as such a run may have stopped before its
  // first line.
  if (run.table.empty() && run.ending == PLIM_ending::normal) {
    refuse(path + ".table", "no lines, but the run ended \"normal\"");
  }
  std::optional<PLIM_row> previous;
  for (std::size_t index = 0; index < run.table.size(); ++index) {
    const PLIM_row& row = run.table[index];
    const std::string line = path + ".table[" + std::to_string(index) + "]";
    // The cases that read `previous->order` are faults lineFault gives only when there is a
    // previous line, so the optional is never empty there.
    switch (lineFault(previous, row)) {
      case PLIM_line_fault::none: break;
      case PLIM_line_fault::firstOrderOutOfRange:
        refuse(line + ".order", std::to_string(row.order) + " is no first order (" + std::to_string(leastFirstOrder) +
                                    " to " + std::to_string(mostFirstOrder) + ")");
      case PLIM_line_fault::orderNotNext:
        // Order 20 straight after 18 in the first run is refused as: runs[0].table[1].order: 20
        // after 18.
        refuse(line + ".order", std::to_string(row.order) + " after " + std::to_string(previous->order));
      case PLIM_line_fault::noMethod: refuse(line, "measures no method");
      case PLIM_line_fault::plimBack:
        refuse(line + ".plim_ms", "PLIM measured again after it was left out at order " + std::to_string(previous->order));
      case PLIM_line_fault::laplaceBack:
        refuse(line + ".laplace_ms",
               "Laplace measured again after it was left out at order " + std::to_string(previous->order));
    }
    // Checking the first line is enough, as lineFault makes each later order follow by one.
    if (index == 0 && build && row.order != build->firstOrder) {
      refuse(line + ".order",
             std::to_string(row.order) + ", but the build's first order is " + std::to_string(build->firstOrder));
    }
    if (row.plimMs && !buildHas(build, "plim")) refuse(line + ".plim_ms", "the build has no PLIM method");
    if (row.laplaceMs && !buildHas(build, "laplace")) refuse(line + ".laplace_ms", "the build has no Laplace method");
    checkTime(row.plimMs, line + ".plim_ms");
    checkTime(row.laplaceMs, line + ".laplace_ms");
    // Set last, so the next line is compared with one that passed every check.
    previous = row;
  }
}

}  // namespace

// Gives the first fault found, so the sequence of the tests decides which one is reported.
// `previous` must be the line directly before in the same table, or empty for the first. After
// order 20 with both methods, 21 with PLIM alone is right, and 22 with both again gives
// laplaceBack.
PLIM_line_fault lineFault(const std::optional<PLIM_row>& previous, const PLIM_row& row) {
  // The range holds for the first line alone; later orders may go beyond it as long as they follow
  // by one.
  if (!previous && (row.order < leastFirstOrder || row.order > mostFirstOrder)) {
    return PLIM_line_fault::firstOrderOutOfRange;
  }
  if (previous && row.order != previous->order + 1) return PLIM_line_fault::orderNotNext;
  if (!row.plimMs && !row.laplaceMs) return PLIM_line_fault::noMethod;
  // A method that has been dropped stays dropped: the program never measures it again.
  if (previous && row.plimMs && !previous->plimMs) return PLIM_line_fault::plimBack;
  if (previous && row.laplaceMs && !previous->laplaceMs) return PLIM_line_fault::laplaceBack;
  return PLIM_line_fault::none;
}

// Returns quietly for a result that passes, and otherwise throws at the first fault, so later runs
// are not looked at. Each run's ending is checked before its table, because the table check relies
// on it to judge an empty table.
void checkResult(const PLIM_result& result) {
  if (result.runs.empty()) refuse("runs", "no runs");
  for (std::size_t index = 0; index < result.runs.size(); ++index) {
    const std::string path = "runs[" + std::to_string(index) + "]";
    checkEnding(result.runs[index], path);
    checkTable(result.runs[index], result.build, path);
  }
}

}  // namespace plimbench::results
