// Several copies of the program at once.
#include "results/comparison/copies.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "results/model/wording.hpp"

namespace plimbench::results {
namespace {

using Key = std::pair<std::int32_t, Method>;

// The random numbers of a throughput ratio: apart from those of the comparison's time ratios.
std::uint64_t throughputStream(Key key) {
  // Bit 0 carries the method and the order starts at bit 1, so no two keys get the same number.
  // Order 22 adds 45 for Laplace and 44 otherwise, and the tag above is the same for every key.
  constexpr std::uint64_t tag = 0x636f70696573U;  // "copies"
  // The order goes through 32 unsigned bits first: widened directly, a negative one would spread
  // its sign over the tag's bits.
  return (tag << 16U) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first)) << 1U) ^
         (key.second == Method::laplace ? 1U : 0U);
}

std::string twoPlaces(double value) { return printed("%.2f", value); }

std::string rangeText(const Interval& interval, const char* between) {
  return twoPlaces(interval.low) + between + twoPlaces(interval.high);
}

}  // namespace

// Works in two passes: the first gathers, run by run, the slowest copy and all copy times per key;
// the second turns them into figures. The maps sort by order, then method, which gives the result
// its order.
std::vector<Throughput> throughputOf(const Result& result) {
  const std::int32_t copies = copiesOf(result);
  std::map<Key, Throughput> byKey;
  std::map<Key, std::vector<std::int64_t>> copyTimes;
  for (const Run& run : result.runs) {
    if (!counts(run)) continue;
    // Made anew for each run, so that a copy is weighed only against those started with it.
    std::map<Key, std::vector<std::int64_t>> times;
    for (const Copy& copy : run.copies) {
      for (const Row& row : copy.table) {
        for (const Method method : methods) {
          // A missing time adds nothing, which leaves the cell shorter than the run's number of
          // copies for the test below to see.
          if (const auto time = cellOf(row, method)) times[{row.order, method}].push_back(*time);
        }
      }
    }
    for (const auto& [key, cell] : times) {
      // With 4 copies and 3 times here, the run adds neither a slowest time nor copy times at this
      // key. This relies on a copy's table having at most one row per order.
      if (cell.size() != run.copies.size()) continue;
      // An entry comes into being only past that test, so the medians below have at least one time
      // to work on.
      Throughput& throughput = byKey[key];
      throughput.order = key.first;
      throughput.method = key.second;
      throughput.copies = copies;
      throughput.slowest.push_back(*std::max_element(cell.begin(), cell.end()));
      copyTimes[key].insert(copyTimes[key].end(), cell.begin(), cell.end());
    }
  }
  std::vector<Throughput> throughputs;
  for (auto& [key, throughput] : byKey) {
    throughput.copyTime = summarise(copyTimes[key]);
    const double slowest = median(throughput.slowest);
    // Two copies with a median slowest time of 1800000 ms give 2 × 3600000 / 1800000 = 4 passes
    // per hour.
    if (slowest > 0) throughput.passesPerHour = copies * millisecondsPerHour / slowest;
    // The least from the slowest run, the most from the fastest; none where a run took 0 ms.
    const auto [fastestRun, slowestRun] = std::minmax_element(throughput.slowest.begin(), throughput.slowest.end());
    // The median can be above 0 while the fastest run is not, as with 0, 5 and 5 ms, so the
    // fastest needs its own test before the division.
    if (throughput.passesPerHour && *fastestRun > 0) {
      throughput.passesRange = std::pair{copies * millisecondsPerHour / static_cast<double>(*slowestRun),
                                         copies * millisecondsPerHour / static_cast<double>(*fastestRun)};
    }
    throughputs.push_back(std::move(throughput));
  }
  return throughputs;
}

std::vector<Scaling> scalingOf(const Result& base, const Result& other) {
  std::map<Key, Throughput> bases;
  for (Throughput& throughput : throughputOf(base)) {
    const Key key{throughput.order, throughput.method};
    bases.emplace(key, std::move(throughput));
  }
  std::vector<Scaling> scalings;
  for (const Throughput& throughput : throughputOf(other)) {
    const Key key{throughput.order, throughput.method};
    const auto found = bases.find(key);
    if (found == bases.end()) continue;
    const Throughput& against = found->second;
    Scaling scaling;
    scaling.order = key.first;
    scaling.method = key.second;
    scaling.baseCopies = against.copies;
    scaling.otherCopies = throughput.copies;
    // Takes the median over all copies, while the throughput below rests on the slowest copy of
    // each run, so the two figures need not mirror each other.
    if (against.copyTime.median > 0) scaling.copySlowdown = throughput.copyTime.median / against.copyTime.median;
    // Throughput goes the other way from time: the copies' ratio over the ratio of the slowest
    // copies' times, and the ends of that ratio's interval swap.
    const double copies = static_cast<double>(throughput.copies) / static_cast<double>(against.copies);
    // The base goes first, so the ratio is the other's time over the base's. One copy at 1000 ms
    // against two whose slowest takes 1250 ms is 1.25, hence a throughput of 2 / 1.25 = 1.6.
    if (const auto times = ratioOfMedians(against.slowest, throughput.slowest, throughputStream(key))) {
      Ratio ratio;
      ratio.value = copies / times->value;
      // A time ratio of 1.20 to 1.30 with twice the copies becomes 1.54 to 1.67: the longest time
      // gives the least throughput.
      if (times->interval) ratio.interval = Interval{copies / times->interval->high, copies / times->interval->low};
      scaling.throughput = std::move(ratio);
    }
    scalings.push_back(std::move(scaling));
  }
  return scalings;
}

std::string scalingSummary(const Result& baseline, const Result& result) {
  std::string text;
  for (const Scaling& scaling : scalingOf(baseline, result)) {
    std::string line = "order " + std::to_string(scaling.order) + ", " + std::string(methodName(scaling.method)) + ": " +
                       copiesWords(static_cast<std::size_t>(scaling.otherCopies));
    const std::string alone =
        scaling.baseCopies == 1 ? "one alone" : "one of " + copiesWords(static_cast<std::size_t>(scaling.baseCopies));
    if (scaling.copySlowdown) line += ": each " + twoPlaces(*scaling.copySlowdown) + "x the time of " + alone;
    // Either figure may be absent without the other; with neither, the line ends after the number
    // of copies.
    if (scaling.throughput) {
      line += "; throughput " + twoPlaces(scaling.throughput->value) + "x";
      if (scaling.throughput->interval) line += " (95% interval " + rangeText(*scaling.throughput->interval, "..") + ")";
    }
    text += line + "\n";
  }
  return text;
}

bool anyCopies(const std::vector<NamedResult>& machines) {
  return std::any_of(machines.begin(), machines.end(),
                     [](const NamedResult& machine) { return copiesOf(machine.result) > 1; });
}

}  // namespace plimbench::results
