// The comparison of machines, cell by cell, with everything the formats say decided here.
#include "results/comparison/comparison.hpp"

#include "results/comparison/comparability.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <set>

#include "results/comparison/facts.hpp"
#include "results/comparison/ranking.hpp"
#include "results/comparison/runs.hpp"

namespace plimbench::results {
namespace {

// Each ratio's random numbers: apart for every machine, order and method, and the means apart
// from the cells.
std::uint64_t streamOf(std::size_t machine, std::int32_t order, Method method) {
  // Bit 0 holds the method, bits 1 to 32 the order and bits 40 and up the machine, so the parts do
  // not overlap. Machine 1, order 3, Laplace gives 2^40 + 6 + 1. The step through uint32_t keeps a
  // negative order from spreading its sign into the machine's bits.
  return (static_cast<std::uint64_t>(machine) << 40U) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(order)) << 1U) ^
         (method == Method::laplace ? 1U : 0U);
}
std::uint64_t meanStreamOf(std::size_t machine, Method method) {
  // Bit 36 lies above the order's bits and below the machine's, and streamOf leaves it unset, so a
  // mean's number cannot equal that of a cell.
  return (static_cast<std::uint64_t>(machine) << 40U) ^ (1ULL << 36U) ^ (method == Method::laplace ? 1U : 0U);
}

Verdict::FewerSide fewerSideOf(std::size_t baseRuns, std::size_t otherRuns) {
  if (baseRuns == otherRuns) return Verdict::FewerSide::both;
  return baseRuns < otherRuns ? Verdict::FewerSide::base : Verdict::FewerSide::other;
}

// Names that tell the inputs apart: a repeated name gets its file after it, and where the file
// is repeated too, the input's place.
std::vector<std::string> distinctNames(const std::vector<NamedResult>& machines, std::vector<std::string>& notes) {
  std::vector<std::string> names;
  for (const NamedResult& machine : machines) {
    names.push_back(machine.name.empty() ? "(no name)" : machine.name);
  }
  if (std::any_of(machines.begin(), machines.end(), [](const NamedResult& m) { return m.name.empty(); })) {
    notes.push_back("an input names no machine: shown as (no name)");
  }
  // Duplicates are counted in this copy because the loop rewrites `names`. With two inputs named
  // a, the first becomes "a (file)", and a count in `names` would then find the second a only once
  // and leave it bare.
  const std::vector<std::string> given = names;
  for (std::size_t m = 0; m < machines.size(); ++m) {
    const auto same = std::count(given.begin(), given.end(), given[m]);
    if (same < 2) {
      continue;
    }
    // The empty name is mapped to "(no name)" here as well, since given[m] already holds the
    // mapped form. Two inputs named a from r.json become "a (r.json, input 1)" and "a (r.json,
    // input 2)".
    const bool sameFile = std::any_of(machines.begin(), machines.end(), [&](const NamedResult& other) {
      return &other != &machines[m] && other.source == machines[m].source && (other.name.empty() ? "(no name)" : other.name) == given[m];
    });
    names[m] = given[m] + " (" + machines[m].source + (sameFile ? ", input " + std::to_string(m + 1) : "") + ")";
    // Only the first input of a repeated name adds the note, so three inputs of one name give one
    // note and not three.
    if (std::find(given.begin(), given.end(), given[m]) - given.begin() == static_cast<std::ptrdiff_t>(m)) {
      notes.push_back(std::to_string(same) + " inputs are named " + given[m] + ": told apart by their files" +
                      (sameFile ? " and places among the inputs" : ""));
    }
  }
  return names;
}

// The runs of a cell that reached its order; none where the machine has no such cell.
std::size_t runsWithTimes(const std::vector<RunTimes>* runs) {
  return runs ? static_cast<std::size_t>(
                    std::count_if(runs->begin(), runs->end(), [](const RunTimes& run) { return !run.empty(); }))
              : 0U;
}

// The verdict of machine m's cell against the base's.
Verdict verdictOf(const std::vector<RunTimes>* base, const std::vector<RunTimes>* other,
                       const std::optional<Summary>& baseSummary, const std::optional<Summary>& summary,
                       const std::optional<Ratio>& ratio) {
  // The checks run from the most basic gap to the least, and the first that applies is the one
  // reported: where neither side has a time, the gap is noTime. Each later step relies on the
  // earlier ones, as both summaries and then the ratio are dereferenced without another check.
  Verdict verdict;
  verdict.runs = runsWithTimes(other);
  if (!summary) {
    verdict.gap = Gap::noTime;
    return verdict;
  }
  if (!baseSummary) {
    verdict.gap = Gap::baseNoTime;
    return verdict;
  }
  // Set before the returns below, so a cell that has both medians but no ratio or no interval
  // still carries the mark.
  verdict.tooShort = summary->median < shortMs || baseSummary->median < shortMs;
  if (!ratio) {
    verdict.gap = Gap::zeroMedian;
    return verdict;
  }
  if (!ratio->interval) {
    const std::size_t baseRuns = runsWithTimes(base);
    const std::size_t fewer = std::min(baseRuns, verdict.runs);
    // A missing interval is put down to the number of runs first; with enough runs on both sides,
    // the remaining reason is a resampled median of 0 ms. With 3 base runs against 5, fewer is 3
    // and the side is base.
    verdict.gap = fewer < minimumRuns ? Gap::tooFewRuns : Gap::zeroResample;
    verdict.fewerRuns = fewer;
    verdict.fewerSide = fewerSideOf(baseRuns, verdict.runs);
    return verdict;
  }
  verdict.clear = clearDifference(*ratio, baseSummary->median, summary->median);
  return verdict;
}

// The runs of one machine over `orders`: [run][order] its times.
RunsByOrder runsByOrder(const CountedTimes& times, Method method, const std::vector<std::int32_t>& orders) {
  // Every run starts with an empty entry for every order, and an order that the machine or the run
  // did not reach stays empty. Row r stands for the same run in all columns, so the times of one
  // run stay together across orders.
  RunsByOrder runs(times.runs, std::vector<RunTimes>(orders.size()));
  for (std::size_t o = 0; o < orders.size(); ++o) {
    const auto found = times.cells.find({orders[o], method});
    if (found == times.cells.end()) {
      continue;
    }
    for (std::size_t r = 0; r < found->second.size() && r < runs.size(); ++r) {
      runs[r][o] = found->second[r];
    }
  }
  return runs;
}

// The geometric means of every other machine over the orders that every machine has with
// medians long enough to compare, with the notes that say which orders and why.
void addMeans(Comparison& comparison, const std::vector<CountedTimes>& times) {
  const std::size_t count = comparison.machines.size();
  for (const Method method : methods) {
    std::vector<std::int32_t> orders;
    std::vector<std::int32_t> tooShort;
    bool any = false;
    for (const ComparedCell& cell : comparison.cells) {
      if (cell.method != method) {
        continue;
      }
      any = true;
      // Every machine must have a summary here, the base included, so that all means cover the
      // same orders. This check must also stay ahead of the next one, which reads the medians
      // without testing for them.
      if (!std::all_of(cell.summaries.begin(), cell.summaries.end(), [](const auto& s) { return s.has_value(); })) {
        continue;
      }
      const bool isShort = std::any_of(cell.summaries.begin(), cell.summaries.end(), [](const auto& s) { return s->median < shortMs; });
      (isShort ? tooShort : orders).push_back(cell.order);
    }
    if (!any) {
      continue;
    }
    const std::string name(methodName(method));
    if (!tooShort.empty()) {
      comparison.notes.push_back(name + ": " + ordersWords(tooShort) +
                                 " left out of the geometric mean: a median under " + milliseconds(shortMs) +
                                 " ms, too short to compare to 1%");
    }
    if (orders.empty()) {
      comparison.notes.push_back(name + ": no geometric mean: no order that every machine has with medians of " +
                                 milliseconds(shortMs) + " ms or more");
      continue;
    }
    const RunsByOrder base = runsByOrder(times[0], method, orders);
    // Sums the logarithms of the base's medians over the chosen orders; the exponential of their
    // average is the geometric mean. Medians of 10 ms and 1000 ms give a typical time of 100 ms.
    // It serves to turn a mean ratio back into milliseconds for the clear mark.
    double logBase = 0;
    for (const ComparedCell& cell : comparison.cells) {
      if (cell.method == method && std::find(orders.begin(), orders.end(), cell.order) != orders.end()) {
        logBase += std::log(cell.summaries[0]->median);
      }
    }
    const double typicalBase = std::exp(logBase / static_cast<double>(orders.size()));
    // Over one order the mean is that order's cell, ratio, interval and mark alike: a second
    // bootstrap with other random numbers would give the same figure another interval.
    const auto oneCell = std::find_if(comparison.cells.begin(), comparison.cells.end(), [&](const ComparedCell& cell) {
      return orders.size() == 1 && cell.method == method && cell.order == orders[0];
    });
    for (std::size_t m = 1; m < count; ++m) {
      if (oneCell != comparison.cells.end()) {
        // Without a ratio in the one cell, the machine gets no mean for this method, as when
        // geometricMean returns none.
        if (oneCell->ratios[m]) {
          comparison.means.push_back(MeanRatio{m, method, orders, *oneCell->ratios[m], oneCell->verdicts[m]});
        }
        continue;
      }
      const RunsByOrder other = runsByOrder(times[m], method, orders);
      std::optional<Ratio> ratio = geometricMean(base, other, meanStreamOf(m, method));
      if (!ratio) {
        continue;
      }
      ratio->resampled = std::vector<double>();
      MeanRatio mean;
      mean.machine = m;
      mean.method = method;
      mean.orders = orders;
      // The runs behind the mean: those of each side that reach the fewest.
      std::size_t fewestBase = SIZE_MAX;
      std::size_t fewestOther = SIZE_MAX;
      for (std::size_t o = 0; o < orders.size(); ++o) {
        const auto reaching = [o](const RunsByOrder& runs) {
          return static_cast<std::size_t>(std::count_if(runs.begin(), runs.end(), [o](const auto& run) { return !run[o].empty(); }));
        };
        // The minimum is taken order by order. If the base reaches two orders in 5 and 4 runs and
        // the other machine in 6 and 3, the fewest are 4 and 3, so fewerRuns becomes 3 and the
        // side is other.
        fewestBase = std::min(fewestBase, reaching(base));
        fewestOther = std::min(fewestOther, reaching(other));
      }
      const std::size_t fewer = std::min(fewestBase, fewestOther);
      // This counts the runs with a time in at least one of the orders, so it can be larger than
      // fewestOther, which is the count at the least reached order.
      mean.verdict.runs = static_cast<std::size_t>(std::count_if(other.begin(), other.end(), [](const auto& run) {
        return std::any_of(run.begin(), run.end(), [](const RunTimes& t) { return !t.empty(); });
      }));
      if (!ratio->interval) {
        mean.verdict.gap = fewer < minimumRuns ? Gap::tooFewRuns : Gap::zeroResample;
        mean.verdict.fewerRuns = fewer;
        mean.verdict.fewerSide = fewerSideOf(fewestBase, fewestOther);
      } else {
        // The difference the mean stands for, at the base's typical time, is beyond the clock's steps.
        mean.verdict.clear = !ratio->interval->holdsOne() && std::fabs(ratio->value - 1) * typicalBase >= resolutionMs;
      }
      mean.ratio = std::move(*ratio);
      comparison.means.push_back(std::move(mean));
    }
  }
  // The means were added method by method. Sorting by machine alone puts each machine's means
  // together, and the stable sort keeps its methods in the order of `methods`.
  std::stable_sort(comparison.means.begin(), comparison.means.end(),
                   [](const MeanRatio& a, const MeanRatio& b) { return a.machine < b.machine; });
}

// What the marks of many cells can say: each interval is a 95% statement on its own, so at equal
// speed one cell in twenty is marked clear by chance; "" for fewer than two cells with an interval.
std::string chanceNote(const Comparison& comparison) {
  std::size_t cells = 0;
  for (const ComparedCell& cell : comparison.cells) {
    // Starts at 1 because the base has no ratio. Each other machine counts on its own, so 10 cells
    // with two other machines make 20 statements if all have intervals.
    for (std::size_t m = 1; m < cell.ratios.size(); ++m) {
      cells += cell.ratios[m] && cell.ratios[m]->interval ? 1U : 0U;
    }
  }
  if (cells < 2) {
    return "";
  }
  // For 40 cells the figure is 40 x 0.05 = 2.
  return std::to_string(cells) + " cells, each a 95% statement of its own: at equal speed about " +
         printed("%.2g", static_cast<double>(cells) * 0.05) + " of them would be marked clear by chance" +
         (comparison.means.empty() ? "" : "; the geometric mean is the one figure for a machine as a whole");
}

// What can be said of a throughput ratio, by the rules of a ratio of times.
Verdict throughputVerdict(const std::optional<Throughput>& base, const std::optional<Throughput>& other,
                          const std::optional<Ratio>& ratio) {
  Verdict verdict;
  verdict.runs = other ? other->slowest.size() : 0;
  if (!other) {
    verdict.gap = Gap::noTime;
    return verdict;
  }
  if (!base) {
    verdict.gap = Gap::baseNoTime;
    return verdict;
  }
  // Each run enters with the time of its slowest copy, so these medians, and not those of the
  // single copies, decide what is too short and what is clear. The order of the checks is that of
  // verdictOf.
  const double baseMedian = median(base->slowest);
  const double otherMedian = median(other->slowest);
  verdict.tooShort = baseMedian < shortMs || otherMedian < shortMs;
  if (!ratio) {
    verdict.gap = Gap::zeroMedian;
    return verdict;
  }
  if (!ratio->interval) {
    verdict.fewerRuns = std::min(base->slowest.size(), other->slowest.size());
    verdict.fewerSide = fewerSideOf(base->slowest.size(), other->slowest.size());
    verdict.gap = verdict.fewerRuns < minimumRuns ? Gap::tooFewRuns : Gap::zeroResample;
    return verdict;
  }
  verdict.clear = clearDifference(*ratio, baseMedian, otherMedian);
  return verdict;
}

std::vector<ComparedThroughput> throughputOf(const std::vector<NamedResult>& machines) {
  std::vector<ComparedThroughput> compared;
  std::vector<std::map<CellKey, Throughput>> throughputs(machines.size());
  std::vector<std::map<CellKey, Scaling>> scalings(machines.size());
  std::set<CellKey> keys;
  for (std::size_t m = 0; m < machines.size(); ++m) {
    // The results:: prefix is needed to reach the function that takes a single result; this
    // function has the same name and would hide it.
    for (Throughput& throughput : results::throughputOf(machines[m].result)) {
      const CellKey key{throughput.order, throughput.method};
      keys.insert(key);
      // `key` was copied out before this move, and it must be, since it is still used here. Should
      // a key come twice, emplace keeps the first entry.
      throughputs[m].emplace(key, std::move(throughput));
    }
    // The base is not scaled against itself. Its map in `scalings` stays empty, which is what
    // gives it an absent ratio and slowdown below.
    if (m == 0) continue;
    for (Scaling& scaling : scalingOf(machines[0].result, machines[m].result)) {
      if (scaling.throughput) scaling.throughput->resampled = std::vector<double>();
      // Reading the key and moving in one call is sound: std::move is only a cast, and the key is
      // complete before emplace builds the value from `scaling`.
      scalings[m].emplace(CellKey{scaling.order, scaling.method}, std::move(scaling));
    }
  }
  for (const CellKey& key : keys) {
    ComparedThroughput cell{key.first, key.second, {}, {}, {}, {}};
    // Every pass adds one entry to each of the four vectors, absent or not, so index m means the
    // same machine in all of them. The base must come first, as the later verdicts read
    // throughputs[0].
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const auto found = throughputs[m].find(key);
      cell.throughputs.push_back(found == throughputs[m].end() ? std::nullopt : std::optional(found->second));
      const auto scaling = scalings[m].find(key);
      const bool scaled = scaling != scalings[m].end();
      cell.ratios.push_back(scaled ? scaling->second.throughput : std::nullopt);
      cell.copySlowdowns.push_back(scaled ? scaling->second.copySlowdown : std::nullopt);
      if (m == 0) {
        Verdict verdict;
        verdict.runs = cell.throughputs[0] ? cell.throughputs[0]->slowest.size() : 0;
        cell.verdicts.push_back(verdict);
      } else {
        cell.verdicts.push_back(throughputVerdict(cell.throughputs[0], cell.throughputs[m], cell.ratios[m]));
      }
    }
    compared.push_back(std::move(cell));
  }
  return compared;
}

}  // namespace

std::string gapText(const Verdict& verdict) {
  switch (verdict.gap) {
    case Gap::none:
      return "";
    case Gap::noTime:
      return "no time";
    case Gap::baseNoTime:
      return "the base has no time";
    case Gap::zeroMedian:
      return "0 ms: no ratio";
    case Gap::tooFewRuns:
      return plural(verdict.fewerRuns, "run", "runs") + ": too few for an interval";
    case Gap::zeroResample:
      return "0 ms among the runs: no interval";
  }
  // Every named Gap returns above; this is for a value outside them.
  return "";
}

std::string medianGapText(const ComparedCell& cell, std::size_t m) {
  // The size test comes first because medianIntervals is empty where intervals were not asked for,
  // and indexing it would then read past its end.
  if (m >= cell.medianIntervals.size() || cell.medianIntervals[m] || !cell.summaries[m]) return "";
  // A median's interval rests on this machine's runs alone, so its own count decides, and not
  // fewerRuns, which also looks at the base.
  if (cell.verdicts[m].runs < minimumRuns) return plural(cell.verdicts[m].runs, "run", "runs") + ": too few for an interval";
  return "0 ms among the runs: no interval";
}

bool fewerRuns(const Verdict& verdict, std::size_t runs) { return verdict.runs < runs; }

std::string countText(const Verdict& verdict, std::size_t runs) {
  return fewerRuns(verdict, runs) ? std::to_string(verdict.runs) + " of " + std::to_string(runs) : "";
}

void addMedianIntervals(Comparison& comparison) {
  std::vector<CountedTimes> times;
  for (const NamedResult& machine : comparison.machines) times.push_back(countedTimes(machine.result.runs));
  for (ComparedCell& cell : comparison.cells) {
    // Emptied first so that a second call replaces the intervals; appended ones would break the
    // match between index and machine. A machine without the cell still gets an absent entry for
    // the same reason.
    cell.medianIntervals.clear();
    for (std::size_t m = 0; m < times.size(); ++m) {
      const auto found = times[m].cells.find({cell.order, cell.method});
      cell.medianIntervals.push_back(found == times[m].cells.end()
                                         ? std::nullopt
                                         : runMedianInterval(found->second, streamOf(m, cell.order, cell.method)));
    }
  }
}

bool copiesAtOnce(const Comparison& comparison) {
  return std::any_of(comparison.runs.begin(), comparison.runs.end(), [](const MachineRuns& runs) { return runs.copies > 1; });
}

Comparison compareMachines(std::vector<NamedResult> machines, const Choices& choices) {
  // Moves the base to the front and keeps the others in their order: base 2 of a, b, c, d gives c,
  // a, b, d. A base of 0, or one beyond the inputs, leaves the order as it is.
  if (choices.base > 0 && choices.base < machines.size()) {
    std::rotate(machines.begin(), machines.begin() + static_cast<std::ptrdiff_t>(choices.base),
                machines.begin() + static_cast<std::ptrdiff_t>(choices.base) + 1);
  }
  Comparison comparison;
  const std::vector<std::string> names = distinctNames(machines, comparison.notes);
  // The distinct names replace the given ones before anything else is built, so the notes and
  // warnings added below name each input unmistakably.
  for (std::size_t m = 0; m < machines.size(); ++m) {
    machines[m].name = names[m];
  }

  std::vector<CountedTimes> times;
  // The union of all machines' cells, so an order that only one machine reached still gets a row.
  // The set also sorts the rows by order and then by method.
  std::set<CellKey> keys;
  for (const NamedResult& machine : machines) {
    times.push_back(countedTimes(machine.result.runs));
    comparison.runs.push_back(runsOf(machine.result));
    for (const auto& [key, cell] : times.back().cells) {
      keys.insert(key);
    }
  }

  bool fewForComfort = false;
  for (const auto& [order, method] : keys) {
    ComparedCell cell{order, method, {}, {}, {}, {}};
    const auto base = times[0].cells.find({order, method});
    // These pointers lead into `times`, which must not change while they are in use. Null means
    // that the machine has no such cell.
    const std::vector<RunTimes>* baseRuns = base == times[0].cells.end() ? nullptr : &base->second;
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const auto found = times[m].cells.find({order, method});
      const std::vector<RunTimes>* runs = found == times[m].cells.end() ? nullptr : &found->second;
      std::optional<Summary> summary;
      if (runs) {
        // The summary is taken over the times of all runs put together, while the ratio below is
        // given the runs apart. A run that did not reach the order adds nothing to it.
        std::vector<std::int64_t> flat;
        for (const RunTimes& run : *runs) {
          flat.insert(flat.end(), run.begin(), run.end());
        }
        summary = summarise(flat);
      }
      cell.summaries.push_back(summary);
      std::optional<Ratio> ratio;
      if (m > 0 && runs && baseRuns) {
        ratio = ratioOfRunMedians(*baseRuns, *runs, streamOf(m, order, method));
        if (ratio) {
          ratio->resampled = std::vector<double>();  // freed: clear() or = {} keep the room of 10000 ratios
        }
      }
      if (m == 0) {
        // The base has no ratio, so its gap stays none even where it has no time; the absent
        // summary shows that.
        Verdict verdict;
        verdict.runs = runsWithTimes(runs);
        verdict.tooShort = summary && summary->median < shortMs;
        cell.verdicts.push_back(verdict);
      } else {
        // summaries[0] was filled in the pass for m = 0, so the base has to be handled before the
        // others.
        cell.verdicts.push_back(verdictOf(baseRuns, runs, cell.summaries[0], summary, ratio));
        // Only ratios with an interval count, since the note is about wide intervals. The smaller
        // side decides: 20 runs against 6 are judged as 6. Once set, the flag stays set for the
        // remaining cells.
        fewForComfort = fewForComfort || (ratio && ratio->interval &&
                                          std::min(cell.verdicts[0].runs, cell.verdicts.back().runs) < comfortableRuns);
      }
      // Moved in last because the verdict and the flag above still read the ratio.
      cell.ratios.push_back(std::move(ratio));
    }
    comparison.cells.push_back(std::move(cell));
  }
  // Must come before the next line, which moves `machines` away. addMeans comes after it, as it
  // takes the number of machines from the comparison.
  comparison.throughput = throughputOf(machines);
  comparison.machines = std::move(machines);
  addMeans(comparison, times);

  // Asked for after addMeans, because the text points to the geometric mean only where there is
  // one.
  if (const std::string chance = chanceNote(comparison); !chance.empty()) {
    comparison.notes.push_back(chance);
  }
  if (fewForComfort) {
    comparison.notes.push_back("intervals from fewer than " + std::to_string(comfortableRuns) +
                               " runs a side are wide: a small difference needs more runs");
  }
  comparison.builds = buildsOf(comparison.machines, comparison.differences);
  comparison.facts = factsOf(comparison.machines);
  // A machine on its own has no ratios, so the intervals of its medians are the ones it can show.
  if (comparison.machines.size() == 1 || choices.medianIntervals) addMedianIntervals(comparison);
  // This assigns the whole list, so it has to precede the loop that appends the inputs' own
  // warnings.
  comparison.warnings = comparabilityWarnings(comparison.machines, "machines");
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    const NamedResult& machine = comparison.machines[m];
    if (!machine.result.build) {
      comparison.notes.push_back(machine.name + ": saved runs: build and settings not recorded");
    }
    // times[m] still matches machines[m], as the move kept their order. A machine alone gets no
    // such note here; medianGapText gives the reason in its cells.
    if (comparison.machines.size() > 1 && times[m].runs < minimumRuns) {
      comparison.notes.push_back(machine.name + ": " + plural(times[m].runs, "run that counts", "runs that count") +
                                 ": too few for an interval (" + std::to_string(minimumRuns) + " needed)");
    }
    for (const std::string& warning : machine.result.warnings) {
      comparison.warnings.push_back(machine.name + ": " + warning);
    }
  }
  // Decided last, when the cells, means, notes and warnings it is handed are complete.
  comparison.answer = answerOf(comparison, choices.rankToBase);
  return comparison;
}

}  // namespace plimbench::results
