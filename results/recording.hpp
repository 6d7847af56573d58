// Recording a result: the program run several times with the same answer, each run's table
// read, how each ended, and the warnings that the machine and the runs call for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/result.hpp"

namespace plimbench::results {

struct PLIM_recordingPlan {
  std::string program;
  PLIM_settings settings;
};

// What a recording tells while it runs: the run under way (from 1) and the order the program is
// measuring in it, once known.
using PLIM_progress = std::function<void(std::int32_t run, std::optional<std::int32_t> order)>;

// What the program is given on its standard input: the answer, its Enter, and the one more
// Enter that the closing wait takes.
std::string programInput(std::int32_t answer);

// How a run ended, from its status: 0 normally; 3, the program's out-of-memory end, at the cap
// when one was set and out of memory when not; anything else, or a signal, a failure.
PLIM_ending runEnding(int exitStatus, bool endedBySignal, bool capped);

// The order that a run whose standard output so far is `console` is measuring: the one after
// its last finished line; nullopt before the first line (the first order is under way then) and
// for output that the saved-run reader refuses.
std::optional<std::int32_t> orderUnderWay(std::string_view console);

// The file name a result is written to by default: `name`-`date`.json, where characters other
// than letters, digits, '.', '_' and '-' in the name become '_', with -2, -3 and so on before
// .json while `taken` says the name is taken.
std::string defaultResultName(std::string_view name, std::string_view date,
                              const std::function<bool(const std::string&)>& taken);

// The warnings of the runs, one sentence each, each saying what to do about it:
// - every run that ended other than normally or at the cap, with the last line it wrote to
//   standard error (`standardErrors`, by run, where given);
// - every order and method whose times spread (maximum less minimum) by more than spreadLimit of
//   their median; not below spreadFloorMs of median nor below the 2 ms that whole milliseconds
//   can make of a difference;
// - from the resources of each run that took at least resourceFloorSeconds (starting a program
//   weighs too much in shorter ones): a run that waited for a CPU (its wall time more than
//   waitLimit above its user and system time), steal above stealLimit of the machine's time (once
//   a run, whatever its copies), and system time above systemLimit of the run, with what the page
//   faults tell of it;
// - a first run much slower than the later ones at some order: beyond the slowest of them by more
//   than their own spread (most less least), and by more than spreadLimit over their median;
//   with at least firstRunOthers later runs, and not for medians under spreadFloorMs.
// With copies, a run is named with its copy ("run 2, copy 1") and the first run is all copies of
// the first, timed by its slowest.
inline constexpr double spreadLimit = 0.05;
inline constexpr double spreadFloorMs = 100;
inline constexpr double resourceFloorSeconds = 1.0;
inline constexpr double waitLimit = 0.10;
inline constexpr double stealLimit = 0.02;
inline constexpr double systemLimit = 0.10;
inline constexpr std::size_t firstRunOthers = 4;
std::vector<std::string> runWarnings(const std::vector<PLIM_run>& runs,
                                     const std::vector<std::string>& standardErrors = {});

// Runs the program as planned and gives the result with its runs, settings and warnings of the
// runs; the caller adds the machine and the build. `progress` is told of every run as it starts
// and of every order as it begins.
PLIM_result recordRuns(const PLIM_recordingPlan& plan, std::int32_t firstOrder, const PLIM_progress& progress);

}  // namespace plimbench::results
