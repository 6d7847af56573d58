// A machine's history, its steps and its newest change.
#include "results/comparison/history.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "results/comparison/comparability.hpp"
#include "results/model/wording.hpp"

namespace plimbench::results {
namespace {

// The facts that tell one machine from another.
struct IdentityFact {
  const char* name;
  // Absent where the recording lacks the fact; the name is always there.
  std::function<std::optional<std::string>(const Result&)> read;
};

// Built on the first call and kept, as the list is the same for every history. Their order is that
// of the message about differing machines.
const std::vector<IdentityFact>& identityFacts() {
  static const std::vector<IdentityFact> facts{
      {"name", [](const Result& r) { return std::optional(r.machine.name); }},
      {"CPU", [](const Result& r) { return r.machine.cpuModel; }},
      {"architecture", [](const Result& r) { return r.machine.architecture; }},
      {"logical CPUs",
       [](const Result& r) { return r.machine.logicalCpus ? std::optional(std::to_string(*r.machine.logicalCpus)) : std::nullopt; }},
      {"memory", [](const Result& r) { return r.machine.memoryBytes ? std::optional(sizeText(*r.machine.memoryBytes)) : std::nullopt; }},
  };
  return facts;
}

// "name a, b; CPU x, y": the identity facts whose recorded values differ; "" where none does.
std::string machinesThatDiffer(const std::vector<NamedResult>& recordings) {
  std::string text;
  for (const IdentityFact& fact : identityFacts()) {
    // The distinct values in the order the recordings are given, so that each is named once
    // however many recordings share it.
    std::vector<std::string> values;
    for (const NamedResult& recording : recordings) {
      const auto value = fact.read(recording.result);
      // An absent value is passed over, unlike in factDiffers: a recording that did not note its
      // memory is no evidence of another machine, and should not get a history refused.
      if (value && std::find(values.begin(), values.end(), *value) == values.end()) values.push_back(*value);
    }
    if (values.size() < 2) continue;
    text += std::string(text.empty() ? "" : "; ") + fact.name + " ";
    for (std::size_t v = 0; v < values.size(); ++v) text += (v == 0 ? "" : ", ") + values[v];
  }
  return text;
}

// Facts that change from one recording to the next by nature, not by a change of the machine.
bool changesByItself(const std::string& key) {
  // Compares keys, not shown names, so these must match the keys in the table of factReaders.
  return key == "load_before" || key == "load_after" || key == "recorded_at" || key == "cpu_khz_before" ||
         key == "cpu_khz_after";
}

// What changed from recording `before` to `after`: "the kernel went from 6.1 to 6.18".
std::vector<std::string> changesBetween(const Comparison& comparison, std::size_t before, std::size_t after) {
  std::vector<std::string> changes;
  const auto add = [&](const std::string& fact, const std::string& from, const std::string& to) {
    // Compares the texts as shown. A frequency going from 800123 to 800456 kHz reads 800 both
    // times and gives no change, and "-" on either side means that the change is not known.
    if (from != to && from != "-" && to != "-") changes.push_back("the " + fact + " went from " + from + " to " + to);
  };
  std::vector<const MachineFact*> facts;
  for (const MachineFact& fact : comparison.facts) facts.push_back(&fact);
  // The facts arrive with the differing ones first across all recordings; sorting by place
  // restores their fixed order, so the sentences do not depend on which other recordings are
  // present.
  std::sort(facts.begin(), facts.end(), [](const auto* a, const auto* b) { return a->place < b->place; });
  for (const MachineFact* fact : facts) {
    if (!changesByItself(fact->key)) add(fact->fact, fact->values[before], fact->values[after]);
  }
  for (const Difference& difference : comparison.differences) {
    add(difference.fact, difference.values[before], difference.values[after]);
  }
  return changes;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // One part stands as it is, two read "a and b", three "a, b and c".
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return text;
}

std::string inTwoPlaces(double value) { return printed("%.2f", value); }

// "slower by 1.09x (1.06..1.12) from 2027-01-12, where the kernel went from 6.1 to 6.18".
std::string sentenceOf(const Ratio& ratio, const std::string& date, const std::vector<std::string>& changes) {
  const bool slower = ratio.value >= 1;
  // A ratio is after over before, so below 1 it is turned over to read as a gain: 0.80 becomes
  // "faster by 1.25x".
  std::string text = std::string(slower ? "slower" : "faster") + " by " + inTwoPlaces(slower ? ratio.value : 1 / ratio.value) + "x";
  if (ratio.interval) {
    // Turning the ratio over swaps its ends as well: 0.75 to 0.85 is written 1.18..1.33, the lower
    // figure first.
    text += " (" + (slower ? inTwoPlaces(ratio.interval->low) + ".." + inTwoPlaces(ratio.interval->high)
                           : inTwoPlaces(1 / ratio.interval->high) + ".." + inTwoPlaces(1 / ratio.interval->low)) +
            ")";
  }
  return text + " from " + date + ", where " + (changes.empty() ? "no recorded fact changed" : joined(changes));
}

// The runs that count of recordings `first` to `last` (not included), each over `orders`.
RunsByOrder pooledRuns(const std::vector<NamedResult>& recordings, std::size_t first, std::size_t last, Method method,
                       const std::vector<std::int32_t>& orders) {
  RunsByOrder runs;
  for (std::size_t r = first; r < last; ++r) {
    const CountedTimes times = countedTimes(recordings[r].result.runs);
    for (std::size_t run = 0; run < times.runs; ++run) {
      // One place per order, in the order of `orders`. A run without times at an order keeps an
      // empty entry there, so that later orders do not shift into the wrong column.
      std::vector<RunTimes> byOrder(orders.size());
      for (std::size_t o = 0; o < orders.size(); ++o) {
        const auto found = times.cells.find({orders[o], method});
        // The cell is indexed by the run's number among those that count, and may hold fewer
        // entries than there are runs.
        if (found != times.cells.end() && run < found->second.size()) byOrder[o] = found->second[run];
      }
      runs.push_back(std::move(byOrder));
    }
  }
  return runs;
}

// The method takes bit 0, `at` starts at bit 4 and `first` at bit 24, with bit 40 set throughout.
// Pairs stay distinct while `at` is under 2^20 and `first` under 2^16.
std::uint64_t stepStream(std::size_t first, std::size_t at, Method method) {
  return (static_cast<std::uint64_t>(first) << 24U) ^ (static_cast<std::uint64_t>(at) << 4U) ^ (method == Method::laplace ? 1U : 0U) ^
         (1ULL << 40U);
}

// Whether `ratio` of levels about `typicalMs` says a difference: its interval leaves out 1 and
// the difference is beyond the clock's steps.
bool clearStep(const Ratio& ratio, double typicalMs) {
  // A ratio of 1.02 about 100 ms is a difference of 2 ms, which is what gets held against
  // resolutionMs. Short times thus need a larger ratio to count.
  return ratio.interval && !ratio.interval->holdsOne() && std::fabs(ratio.value - 1) * typicalMs >= resolutionMs;
}

// The pooled t statistic of logs[from, to) against the rest of logs[first, last), each side's
// own mean taken from its levels; infinite where both sides are flat and their means differ.
double tOf(const std::vector<double>& logs, std::size_t first, std::size_t last, std::size_t from, std::size_t to) {
  // Both sides must hold at least one level and the whole at least three, or the divisions below
  // are by zero. The search in segment keeps to that.
  const std::size_t inside = to - from;
  const std::size_t outside = last - first - inside;
  double insideSum = 0;
  double outsideSum = 0;
  for (std::size_t i = first; i < last; ++i) (from <= i && i < to ? insideSum : outsideSum) += logs[i];
  const double insideMean = insideSum / static_cast<double>(inside);
  const double outsideMean = outsideSum / static_cast<double>(outside);
  double squares = 0;
  for (std::size_t i = first; i < last; ++i) {
    const double mean = from <= i && i < to ? insideMean : outsideMean;
    squares += (logs[i] - mean) * (logs[i] - mean);
  }
  // Two means were taken from the levels, which leaves the count less 2 degrees of freedom. For
  // logs 0, 2, 10, 12 split in the middle the means are 1 and 11, the squares sum to 4 and the
  // spread is √2, so t is 10 / √2, about 7.07.
  const double spread = std::sqrt(squares / static_cast<double>(last - first - 2));
  const double apart = std::fabs(insideMean - outsideMean);
  const double scale = std::sqrt(1 / static_cast<double>(inside) + 1 / static_cast<double>(outside));
  // A spread of 0 can't be divided by: both sides are flat, and any gap between them is then
  // beyond doubt.
  if (spread > 0) return apart / (spread * scale);
  return apart > 0 ? std::numeric_limits<double>::infinity() : 0;
}

// The segmentation of logs[first, last) into `steps`: the stretch [from, to) whose levels differ
// most from the rest's, a split in two where it reaches an end of the stretch and a level that
// comes and goes where it does not (which a single split would miss), kept where the t test's
// chance times the stretches tried is under stepLevel; then each part searched again.
void segment(const std::vector<double>& logs, std::size_t first, std::size_t last, std::vector<std::size_t>& steps) {
  const std::size_t count = last - first;
  // Two levels leave no degree of freedom for the test. This also ends the recursion, since every
  // part is shorter than the whole.
  if (count < 3) return;
  double bestT = 0;
  std::size_t bestFrom = 0;
  std::size_t bestTo = 0;
  std::size_t tried = 0;
  for (std::size_t from = first; from < last; ++from) {
    for (std::size_t to = from + 1; to <= last; ++to) {
      // The whole stretch has no rest to be compared with.
      if (to - from == count) continue;
      // A stretch from the start and the one from its end to the end are the same split.
      if (from == first && to < last) continue;
      // Counts the tests actually made, for the correction below. Four levels have 10 stretches;
      // without the whole and the 3 that start at the beginning, 6 are tried.
      ++tried;
      const double t = tOf(logs, first, last, from, to);
      // Strictly greater, so the earliest of equally strong stretches is kept.
      if (t > bestT) {
        bestT = t;
        bestFrom = from;
        bestTo = to;
      }
    }
  }
  if (bestT == 0) return;
  // The best of many tries looks strong by luck alone, so its chance is multiplied by their
  // number: 0.004 over 6 tries counts as 0.024. The product may pass 1, which does no harm to a
  // comparison.
  const double chance = twoSidedTChance(bestT, static_cast<double>(count - 2)) * static_cast<double>(tried);
  if (chance >= stepLevel) return;
  // Of levels 0 to 9, a best stretch of [3, 6) gives the bounds 0, 3, 6, 10 and so two steps; [3,
  // 10) gives 0, 3, 10 and one.
  std::vector<std::size_t> bounds{first};
  if (bestFrom > first) bounds.push_back(bestFrom);
  if (bestTo < last) bounds.push_back(bestTo);
  bounds.push_back(last);
  for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
    // The first bound is where this stretch began, which is either the start of the history or a
    // step its caller has already added.
    if (b > 0) steps.push_back(bounds[b]);
    segment(logs, bounds[b], bounds[b + 1], steps);
  }
}

}  // namespace

std::optional<std::vector<double>> levelsOf(const std::vector<NamedResult>& recordings, Method method,
                                            const std::vector<std::int32_t>& orders) {
  // Without orders the mean below would divide by zero.
  if (orders.empty()) return std::nullopt;
  std::vector<double> levels;
  for (const NamedResult& recording : recordings) {
    const auto times = timesOf(recording.result.runs);
    double logs = 0;
    for (const std::int32_t order : orders) {
      const auto found = times.find({order, method});
      // One missing time withholds the whole series: a level over fewer orders would move because
      // of the gap, and look like a step.
      if (found == times.end() || found->second.empty()) return std::nullopt;
      const double ms = median(found->second);
      // The logarithm needs a time above 0.
      if (ms <= 0) return std::nullopt;
      logs += std::log(ms);
    }
    // The geometric mean, so that each order weighs the same however long it takes: medians of 100
    // and 400 ms give a level of 200.
    levels.push_back(std::exp(logs / static_cast<double>(orders.size())));
  }
  return levels;
}

// Works on logarithms, where equal factors are equal distances: 100 to 110 ms is as large a step
// as 1000 to 1100. The levels must be above 0, as those of levelsOf are. A step is the index of
// the first recording at the new level.
std::vector<std::size_t> stepsIn(std::span<const double> levels) {
  std::vector<double> logs;
  for (const double level : levels) logs.push_back(std::log(level));
  std::vector<std::size_t> steps;
  segment(logs, 0, logs.size(), steps);
  std::sort(steps.begin(), steps.end());
  return steps;
}

History historyOf(std::vector<NamedResult> recordings, bool mixedMachines) {
  if (recordings.size() < 2) throw Refused("a history takes two recordings or more");
  for (const NamedResult& recording : recordings) {
    // Checked for all of them before the sort, whose comparison reads the date without asking
    // whether it is there.
    if (!recording.result.recordedAt) {
      throw Refused(recording.source + ": no date of recording (recorded_at): a history orders its recordings by it");
    }
  }
  // Dates are compared as text, which follows time as long as they share a format with the largest
  // unit first. Recordings with equal dates keep the order they were given in.
  std::stable_sort(recordings.begin(), recordings.end(),
                   [](const NamedResult& a, const NamedResult& b) { return *a.result.recordedAt < *b.result.recordedAt; });
  const std::string differ = machinesThatDiffer(recordings);
  if (!differ.empty() && !mixedMachines) throw Refused("the recordings are of more than one machine: " + differ);
  // The date becomes the recording's name before anything is compared, so the warnings and the
  // comparison are made from the same names.
  for (NamedResult& recording : recordings) recording.name = *recording.result.recordedAt;

  History history;
  // Counts the comparability warnings worded for machines, in order to take that many off the
  // front of the comparison's list and put the ones worded for recordings in their place. This
  // depends on compareMachines putting them first; other warnings stay behind them.
  const std::size_t ofMachines = comparabilityWarnings(recordings, "machines").size();
  history.comparison = compareMachines(recordings);
  Comparison& comparison = history.comparison;
  comparison.warnings.erase(comparison.warnings.begin(), comparison.warnings.begin() + static_cast<std::ptrdiff_t>(ofMachines));
  const std::vector<std::string> ofRecordings = comparabilityWarnings(comparison.machines, "recordings");
  comparison.warnings.insert(comparison.warnings.begin(), ofRecordings.begin(), ofRecordings.end());
  // Reached only where mixed machines were allowed, so the reader is still told.
  if (!differ.empty()) comparison.notes.insert(comparison.notes.begin(), "the recordings are of more than one machine: " + differ);
  addMedianIntervals(comparison);
  for (const NamedResult& recording : comparison.machines) history.dates.push_back(recording.result.recordedAt->substr(0, 10));

  for (const Method method : methods) {
    if (std::none_of(comparison.cells.begin(), comparison.cells.end(), [&](const ComparedCell& c) { return c.method == method; })) {
      continue;
    }
    MethodHistory series;
    series.method = method;
    const auto mean = std::find_if(comparison.means.begin(), comparison.means.end(),
                                   [&](const MeanRatio& m) { return m.method == method; });
    // Left empty where the method has no mean ratio. levelsOf then gives nothing, and the series
    // has neither levels nor steps.
    if (mean != comparison.means.end()) series.orders = mean->orders;
    if (const auto levels = levelsOf(comparison.machines, method, series.orders)) series.levels = *levels;
    const std::vector<std::size_t> found = series.levels.empty() ? std::vector<std::size_t>() : stepsIn(series.levels);
    for (std::size_t s = 0; s < found.size(); ++s) {
      // Each step is measured between its neighbours: with steps at 3 and 6 of 10 recordings, the
      // one at 3 sets recordings 0 to 2 against 3 to 5, and the one at 6 sets 3 to 5 against 6 to
      // 9.
      const std::size_t first = s == 0 ? 0 : found[s - 1];
      const std::size_t last = s + 1 < found.size() ? found[s + 1] : comparison.machines.size();
      const std::size_t at = found[s];
      std::optional<Ratio> ratio =
          geometricMean(pooledRuns(comparison.machines, first, at, method, series.orders),
                        pooledRuns(comparison.machines, at, last, method, series.orders), stepStream(first, at, method));
      // The levels only propose a step; the runs themselves have to confirm it. One dropped here
      // still bounds its neighbours, whose stretches come from `found`.
      if (!ratio || !clearStep(*ratio, series.levels[at - 1])) continue;
      // Cleared before the step is stored; the value and interval that the sentence uses remain.
      ratio->resampled = std::vector<double>();
      Step step;
      step.at = at;
      step.ratio = std::move(*ratio);
      // The ratio pools whole stretches, but the facts are compared only across the step itself,
      // between the last recording before it and the first after.
      step.changes = changesBetween(comparison, at - 1, at);
      step.sentence = sentenceOf(step.ratio, history.dates[at], step.changes);
      series.steps.push_back(std::move(step));
    }
    history.methods.push_back(std::move(series));
  }
  return history;
}

std::vector<std::string> slowerThan(const History& history, double percent) {
  std::vector<std::string> sentences;
  const auto& recordings = history.comparison.machines;
  // Takes a history of two recordings or more, which historyOf ensures; with fewer, the indexes
  // below would wrap around.
  const std::size_t newest = recordings.size() - 1;
  for (const MethodHistory& series : history.methods) {
    if (series.orders.empty()) continue;
    const std::optional<Ratio> ratio =
        geometricMean(pooledRuns(recordings, newest - 1, newest, series.method, series.orders),
                      pooledRuns(recordings, newest, newest + 1, series.method, series.orders),
                      stepStream(newest - 1, newest, series.method) ^ (1ULL << 41U));
    // The lower end of the interval has to pass the limit, not just the ratio: at 5 percent, 1.08
    // with 1.06 to 1.12 is reported, and 1.08 with 1.04 to 1.12 is not.
    if (!ratio || !ratio->interval || ratio->interval->low <= 1 + percent / 100 ||
        !clearStep(*ratio, series.levels.empty() ? 0 : series.levels[newest - 1])) {
      continue;
    }
    sentences.push_back(std::string(methodName(series.method)) + ": " +
                        sentenceOf(*ratio, history.dates[newest], changesBetween(history.comparison, newest - 1, newest)));
  }
  return sentences;
}

}  // namespace plimbench::results
