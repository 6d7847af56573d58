// The facts of the machines, and of the recordings, builds and settings, side by side, with
// whether they differ decided once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/comparison/comparison.hpp"

namespace plimbench::results {

// Whether a fact differs between machines, from each one's value (absent where not recorded): two
// recorded values differ, or one is recorded beside one that is not, since nothing says those are
// the same. A fact that no machine recorded does not differ.
bool factDiffers(const std::vector<std::optional<std::string>>& values);

// The machines' facts in their fixed order, the differing first.
std::vector<MachineFact> factsOf(const std::vector<NamedResult>& machines);

// The facts of the recordings, builds and settings; those of the builds and settings that differ
// go into `differences` too.
std::vector<Difference> buildsOf(const std::vector<NamedResult>& machines, std::vector<Difference>& differences);

}  // namespace plimbench::results
