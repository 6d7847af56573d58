// The machine a result is recorded on: its facts from the platform layer, and the warnings they
// call for.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "results/model/result.hpp"

namespace plimbench::results {

// The machine as the platform layer describes it, named `name`, or by its host name when `name`
// is empty ("unnamed" when neither is known). The load before is read now; the load after is
// left for the caller to read when the runs are done.
Machine machineFromFacts(const platform::PLIM_machineFacts& facts, const std::string& name);

// This machine, now.
Machine thisMachine(const std::string& name);

// Load above which a machine counts as busy at the start: a tenth of a CPU for each CPU.
inline constexpr double busyLoadPerCpu = 0.1;

// What makes times taken on `machine` less trustworthy, one sentence each: load above
// busyLoadPerCpu per CPU before the runs, a frequency governor other than "performance", and
// (for information) a virtual machine. Nothing for a fact that is unknown.
std::vector<std::string> machineWarnings(const Machine& machine);

}  // namespace plimbench::results
