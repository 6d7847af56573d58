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

// A memory size: a whole number of bytes, or one with a binary unit K, M, G or T (also written
// KiB, MiB, GiB, TiB, and in lower case); nullopt for anything else, 0 and sizes beyond 2^64.
std::optional<std::uint64_t> parseMemorySize(std::string_view text);

// About how much memory a PLIM pass of `order` takes at its peak, in bytes: 211 MiB at order 22
// (the peak that bench/plimbench_pass_memory measures for the tree's own allocation layer, the
// default build: 24 bytes a node and 4 a cached value, with 2^(n+1) nodes and 2^n values), twice
// that for each further order and half for each order less, but never below the two 32 MiB slabs
// (one of nodes, one of values) that every pass maps first and the program's memory ceiling
// counts whole. The platform allocator's build needs nearly twice as much; this is a floor, for
// telling a cap or a number of copies that cannot work, not a promise that more will.
std::uint64_t memoryNeedEstimate(std::int32_t order);

// The file name a result is written to by default: `name`-`date`.json, where characters other
// than letters, digits, '.', '_' and '-' in the name become '_', with -2, -3 and so on before
// .json while `taken` says the name is taken.
std::string defaultResultName(std::string_view name, std::string_view date,
                              const std::function<bool(const std::string&)>& taken);

// The warnings of the runs, one sentence each: every run that ended other than normally or at
// the cap, with the last line it wrote to standard error (`standardErrors`, by run, where
// given), and every order and method whose times spread (maximum less minimum) by more than
// spreadLimit of their median.
inline constexpr double spreadLimit = 0.05;
std::vector<std::string> runWarnings(const std::vector<PLIM_run>& runs,
                                     const std::vector<std::string>& standardErrors = {});

// Runs the program as planned and gives the result with its runs, settings and warnings of the
// runs; the caller adds the machine and the build. `progress` is told of every run as it starts
// and of every order as it begins.
PLIM_result recordRuns(const PLIM_recordingPlan& plan, std::int32_t firstOrder, const PLIM_progress& progress);

}  // namespace plimbench::results
