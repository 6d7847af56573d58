// The facts that make results comparable, and the warnings where they differ.
#include "results/comparison/comparability.hpp"

#include <functional>
#include <optional>
#include <utility>

namespace plimbench::results {
namespace {

// Warns where results were taken under different conditions. A fixed table pairs the words a
// reader sees with a function that reads the fact from a result as text, or as nothing where it is
// not recorded. For each row comparabilityWarnings groups the inputs by that text, and two or more
// groups make one warning line, in the order of the table.
struct SpeedFact {
  const char* name;
  std::function<std::optional<std::string>(const Result&)> read;
};

std::optional<std::string> yesOrNo(const std::optional<bool>& value) {
  if (!value) return std::nullopt;
  return *value ? "yes" : "no";
}

const std::vector<SpeedFact>& speedFacts() {
  static const std::vector<SpeedFact> facts{
      {"the CPU frequency governor", [](const Result& r) { return r.machine.governor; }},
      {"boost", [](const Result& r) { return yesOrNo(r.machine.boost); }},
      {"the processor's mitigations", [](const Result& r) { return r.machine.mitigations; }},
      {"the build type",
       [](const Result& r) { return r.build ? std::optional(r.build->optimisation) : std::nullopt; }},
      {"the huge-page mode", [](const Result& r) { return r.machine.hugePageMode; }},
      {"the huge pages of the tree",
       [](const Result& r) -> std::optional<std::string> {
         if (!r.build) return std::nullopt;
         // Both the build and the settings have a say, and settings that are missing or leave the
         // choice open count as on. So a build with huge pages reads "off" only where the settings
         // recorded false.
         const bool on = r.build->hugePages && (!r.settings || r.settings->hugePages.value_or(true));
         return on ? "on" : "off";
       }},
  };
  return facts;
}

}  // namespace

std::vector<std::string> comparabilityWarnings(const std::vector<NamedResult>& inputs, const std::string& kind) {
  std::vector<std::string> warnings;
  for (const SpeedFact& fact : speedFacts()) {
    // Each value with the inputs that have it, in the order they first come.
    std::vector<std::pair<std::string, std::string>> values;
    for (const NamedResult& input : inputs) {
      const std::optional<std::string> value = fact.read(input.result);
      if (!value) continue;
      auto known = values.begin();
      while (known != values.end() && known->first != *value) ++known;
      if (known == values.end()) {
        values.emplace_back(*value, input.name);
      } else {
        known->second += ", " + input.name;
      }
    }
    // No value at all, or one that all recording inputs share, gives nothing to warn of.
    if (values.size() < 2) continue;
    std::string line = "the " + kind + " differ in " + fact.name + ", which changes their times apart from their speed:";
    for (std::size_t v = 0; v < values.size(); ++v) {
      // An empty text here was recorded as empty, so it forms a group of its own, unlike a missing
      // value, which was skipped above.
      line += std::string(v == 0 ? " " : "; ") + (values[v].first.empty() ? "(none)" : values[v].first) + " (" +
              values[v].second + ")";
    }
    warnings.push_back(line);
  }
  return warnings;
}

}  // namespace plimbench::results
