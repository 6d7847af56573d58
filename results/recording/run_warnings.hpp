// The warnings of a recording's runs, each cause said once with the runs it concerns: failed
// copies, times that spread, a copy that waited for a CPU, steal, system time and a slow first run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::results {

// The warnings of the runs, one sentence each, each saying what to do about it:
// - every copy that failed or was ended, with its failure (failureText), and every one that ran
//   out of memory without a cap;
// - every order and method whose times spread (maximum less minimum) by more than spreadLimit of
//   their median; not below spreadFloorMs of median nor below the 2 ms that whole milliseconds
//   can make of a difference;
// - from the resources of each copy of a run that counts and took at least resourceFloorSeconds
//   (starting a program weighs too much in shorter ones): a copy that waited for a CPU (its wall
//   time more than waitLimit above its user and system time), steal above stealLimit of the
//   machine's time (once a run, whatever its copies), and system time above systemLimit of the
//   copy, with what the page faults tell of it;
// - a first run much slower than the later ones at some order: beyond the slowest of them by more
//   than their own spread (most less least), and by more than spreadLimit over their median;
//   with at least firstRunOthers later runs, and not for medians under spreadFloorMs.
// With copies, a copy is named with its run ("run 2, copy 1") and a run is timed by its slowest
// copy.
//
// A cause found in several runs (or orders) is said once, with the runs it concerns and the range
// of its figures: "runs 3 to 5 waited for a CPU: 32% to 72% more wall time than CPU time; ...".
inline constexpr double spreadLimit = 0.05;
inline constexpr double spreadFloorMs = 100;
inline constexpr double resourceFloorSeconds = 1.0;
inline constexpr double waitLimit = 0.10;
inline constexpr double stealLimit = 0.02;
inline constexpr double systemLimit = 0.10;
inline constexpr std::size_t firstRunOthers = 4;

// A program of the recording the runs belong to, as their page-fault warnings quote it: its name,
// whether huge pages were left as built for it (false: switched off; nullopt: not said) and its
// runs.
struct ProgramRuns {
  std::string name;
  std::optional<bool> hugePages;
  const std::vector<Run>* runs = nullptr;
};

// A warning of system time spent in page faults says what was measured, and then either how the
// programs of `recording` with huge pages as built and switched off fared side by side (the
// median run of each: its time, its system time and its faults) where it holds both, or that only
// such a recording shows whether huge pages change it. It advises no setting, so that every run of
// one program, whatever its cost per fault, is told the same.
std::vector<std::string> runWarnings(const std::vector<Run>& runs, const std::vector<ProgramRuns>& recording = {});

// One cause found in one run (or at one order), before the runs of one cause are put together.
struct RunFinding {
  std::string kind;   // the cause: "wait", "steal", "spread", "system-small", ...
  std::size_t run = 0;  // from 1; 0 for a finding of an order
  std::string label;  // "run 3", "run 2, copy 1", or "22 PLIM" for an order
  double figure = 0;  // the share it is measured by: 0.32 for 32% more wall time
  std::string alone;  // the warning where it is the only one of its cause
  // For system time in page faults: how many, and the milliseconds of system time per fault.
  std::uint64_t faults = 0;
  double msPerFault = 0;
};

// One warning per cause, in the order the causes were first found: a cause of one finding as
// that finding says it alone, of several with their runs ("runs 3 to 5", consecutive runs
// joined) and the least and most of their figures.
// `evidence` ends the warning of system time in page faults (see runWarnings).
std::vector<std::string> groupedWarnings(const std::vector<RunFinding>& findings, const std::string& evidence = "");

}  // namespace plimbench::results
