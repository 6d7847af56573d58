// Whether results can be compared as they are: the facts that change a run's speed for a reason
// other than the machine's own (the frequency governor, boost, the processor's mitigations, the
// build type, huge pages), and a warning for each that differs between the inputs.
#pragma once

#include <string>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::results {

// One line for each such fact whose recorded values differ between `inputs` (by their shown
// names; inputs that do not record it are left out), naming the fact and the values with the
// inputs of each: "the machines differ in boost, which changes their times apart from their speed: yes (a); no (b)". `kind` is what the inputs
// are, "machines" or "recordings".
std::vector<std::string> comparabilityWarnings(const std::vector<NamedResult>& inputs, const std::string& kind);

}  // namespace plimbench::results
