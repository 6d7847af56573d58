// The fields that CSV and JSON share.
#include "results/formats/fields.hpp"

#include <algorithm>

namespace plimbench::results {

std::string exactNumber(double value) { return printed("%.10g", value); }

std::vector<const ComparedCell*> cellsOf(const Comparison& comparison, Method method) {
  std::vector<const ComparedCell*> cells;
  for (const ComparedCell& cell : comparison.cells) {
    if (cell.method == method) {
      cells.push_back(&cell);
    }
  }
  return cells;
}

std::vector<const MachineFact*> factsInPlace(const Comparison& comparison) {
  std::vector<const MachineFact*> facts;
  for (const MachineFact& fact : comparison.facts) {
    facts.push_back(&fact);
  }
  std::sort(facts.begin(), facts.end(), [](const auto* a, const auto* b) { return a->place < b->place; });
  return facts;
}

}  // namespace plimbench::results
