// The verdict and the ranking, from the comparison's geometric means.
#include "results/comparison/ranking.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plimbench::results {
namespace {

// "0.88x" with the decimals that tell it and its interval's ends from 1, and " (95% interval
// 0.66..1.22)" where it has one.
std::string ratioWords(double value, const std::optional<Interval>& interval, const std::string& of) {
  // One number of decimals serves the value and both ends, so the three can be compared digit by
  // digit. Without an interval it is two.
  const int decimals = interval ? ratioDecimals(interval->low, interval->high, 2) : 2;
  std::string text = withDecimals(value, decimals) + "x " + of;
  if (interval) {
    text += " (95% interval " + withDecimals(interval->low, decimals) + ".." + withDecimals(interval->high, decimals) + ")";
  }
  return text;
}

// A machine's mean over the base on the log scale, with how far its interval reaches down and
// up; the base is 0 with no width. Absent where the machine has no mean.
struct LogMean {
  // Logarithms turn the division of two machines' ratios into a subtraction, and their
  // uncertainties into widths that can be combined.
  double value = 0;
  std::optional<std::pair<double, double>> reach;  // down, up; absent without an interval
};

std::optional<LogMean> logMeanOf(const Comparison& comparison, std::size_t machine, Method method) {
  // The base is its own reference: ratio 1, so log 0, known exactly. With zero reach, a quotient
  // against it gives back the other machine's own interval unchanged.
  if (machine == 0) return LogMean{0, std::pair{0.0, 0.0}};
  for (const MeanRatio& mean : comparison.means) {
    // Written as a negated comparison so that NaN is passed over along with zero and negative
    // values, none of which has a usable logarithm.
    if (mean.machine != machine || mean.method != method || !(mean.ratio.value > 0)) continue;
    LogMean log{std::log(mean.ratio.value), std::nullopt};
    // A lower end of 0 would reach down without limit on the log scale, so such an interval is
    // dropped and the mean stands without one. For 0.88 with 0.66..1.22 the reach is about 0.29
    // down and 0.33 up: the two sides need not be equal.
    if (const auto& interval = mean.ratio.interval; interval && interval->low > 0) {
      log.reach = std::pair{log.value - std::log(interval->low), std::log(interval->high) - log.value};
    }
    return log;
  }
  return std::nullopt;
}

// `other` over `reference`, with an interval where both have one (see the header).
struct Quotient {
  double value = 1;
  std::optional<Interval> interval;
};
// Takes two machines, each known by its ratio to the base, and gives the ratio between them; the
// base cancels out in the subtraction. If either has no interval, the quotient has none, and
// clearQuotient then refuses to call it clear.
Quotient quotientOf(const LogMean& other, const LogMean& reference) {
  const double log = other.value - reference.value;
  Quotient quotient{std::exp(log), std::nullopt};
  if (other.reach && reference.reach) {
    // Half-widths on the log scale are small: the plain root needs no guard against overflow,
    // and unlike std::hypot it asks for no newer C library on 64-bit ARM.
    const auto root = [](double a, double b) { return std::sqrt(a * a + b * b); };
    // The quotient is lowest where `other` is low and `reference` is high, so one's reach down is
    // paired with the other's reach up. Reaches of 0.03 and 0.04 combine to 0.05, as independent
    // errors do; for equal means that gives about 0.95..1.05.
    const double down = root(other.reach->first, reference.reach->second);
    const double up = root(other.reach->second, reference.reach->first);
    quotient.interval = Interval{std::exp(log - down), std::exp(log + up)};
  }
  return quotient;
}

// The geometric mean of `machine`'s medians over `orders`: the time a ratio of its is of.
double typicalTime(const Comparison& comparison, std::size_t machine, Method method,
                   const std::vector<std::int32_t>& orders) {
  double logSum = 0;
  std::size_t count = 0;
  for (const ComparedCell& cell : comparison.cells) {
    if (cell.method != method || std::find(orders.begin(), orders.end(), cell.order) == orders.end()) continue;
    // A cell without a positive median is skipped, so the mean may cover fewer orders than asked
    // for.
    if (const auto& summary = cell.summaries[machine]; summary && summary->median > 0) {
      logSum += std::log(summary->median);
      ++count;
    }
  }
  // With no median at all the time is 0, which makes the difference in clearQuotient 0 ms.
  return count == 0 ? 0 : std::exp(logSum / static_cast<double>(count));
}

// Asks for both an interval that leaves out 1 and a difference large enough in time. The ratio's
// distance from 1 is turned into milliseconds by the reference's typical time: 1.02 over 500 ms is
// 10 ms. `referenceTime` must therefore belong to the quotient's denominator, not to the machine
// being judged.
bool clearQuotient(const Quotient& quotient, double referenceTime) {
  return quotient.interval && !quotient.interval->holdsOne() &&
         std::fabs(quotient.value - 1) * referenceTime >= resolutionMs;
}

// A median that is not above 0 counts as missing, so the order ratios built from it never divide
// by zero.
std::optional<double> cellMedian(const ComparedCell& cell, std::size_t machine) {
  const auto& summary = cell.summaries[machine];
  if (!summary || !(summary->median > 0)) return std::nullopt;
  return summary->median;
}

// Sorts the machines by their geometric mean, measures each against one reference and groups
// neighbours that are not clearly apart. Nothing is returned where the method has no mean.
// Standings come out fastest first, with machines that lack a mean at the end.
std::optional<MethodRanking> rankingOf(const Comparison& comparison, Method method, bool toBase) {
  const auto mean = std::find_if(comparison.means.begin(), comparison.means.end(),
                                 [method](const MeanRatio& m) { return m.method == method; });
  if (mean == comparison.means.end()) return std::nullopt;
  MethodRanking ranking;
  ranking.method = method;
  // The orders are taken from the first mean found for this method and used for the whole ranking.
  ranking.orders = mean->orders;
  ranking.toFastest = !toBase;
  const std::size_t count = comparison.machines.size();
  std::vector<std::optional<LogMean>> logs(count);
  for (std::size_t m = 0; m < count; ++m) logs[m] = logMeanOf(comparison, m, method);

  std::vector<std::size_t> ranked;
  std::vector<std::size_t> unranked;
  // The base has a log mean of 0 whatever the means hold, so `ranked` has at least one entry and
  // front() below is valid.
  for (std::size_t m = 0; m < count; ++m) (logs[m] ? ranked : unranked).push_back(m);
  // Ties keep the inputs' order, so that the same inputs rank the same everywhere.
  std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) { return logs[a]->value < logs[b]->value; });
  ranking.reference = toBase ? 0 : ranked.front();
  // Refers into `logs`, which must not be resized or reassigned from here on.
  const LogMean& reference = *logs[ranking.reference];

  std::vector<const ComparedCell*> cells;
  for (const std::int32_t order : ranking.orders) {
    const auto cell = std::find_if(comparison.cells.begin(), comparison.cells.end(),
                                   [&](const ComparedCell& c) { return c.method == method && c.order == order; });
    // A missing cell is kept as null so that position i stays order i of the ranking.
    cells.push_back(cell == comparison.cells.end() ? nullptr : &*cell);
  }
  // Fills in the machine and its ratio at each order. The mean, interval and group places are left
  // at their defaults, which is how an unranked machine stays.
  const auto standingOf = [&](std::size_t m) {
    Standing standing;
    standing.machine = m;
    for (const ComparedCell* cell : cells) {
      const auto own = cell ? cellMedian(*cell, m) : std::nullopt;
      const auto theirs = cell ? cellMedian(*cell, ranking.reference) : std::nullopt;
      standing.orderRatios.push_back(own && theirs ? std::optional(*own / *theirs) : std::nullopt);
    }
    return standing;
  };

  // The index of the first standing in the open group. Each machine is compared with the one just
  // before it, so a group is a chain: its first and last may be clearly apart although no two
  // neighbours are.
  std::size_t groupStart = 0;
  for (std::size_t place = 0; place < ranked.size(); ++place) {
    const std::size_t m = ranked[place];
    Standing standing = standingOf(m);
    if (m == ranking.reference) {
      // Exactly 1 and without an interval, as it is compared with itself; standingIntervalText
      // prints a word in the interval's place.
      standing.ratio = 1;
    } else {
      const Quotient quotient = quotientOf(*logs[m], reference);
      standing.ratio = quotient.value;
      standing.interval = quotient.interval;
    }
    if (place > 0) {
      const std::size_t faster = ranked[place - 1];
      // The step is measured against the next faster machine, not the ranking's reference, and its
      // size in milliseconds by that faster machine's time.
      const Quotient step = quotientOf(*logs[m], *logs[faster]);
      if (clearQuotient(step, typicalTime(comparison, faster, method, ranking.orders))) {
        // A clear step closes the open group. With four machines and one clear step before the
        // third, the first two get places 1 to 2 and the others 3 to 4. Indexing standings by
        // place works because ranked machines are pushed in sorted order and the unranked ones
        // come after the loop.
        for (std::size_t p = groupStart; p < place; ++p) ranking.standings[p].groupLast = place;
        groupStart = place;
      }
    }
    standing.groupFirst = groupStart + 1;
    ranking.standings.push_back(std::move(standing));
  }
  // The last group has no step after it to close it, so it ends at the number of ranked machines.
  for (std::size_t p = groupStart; p < ranked.size(); ++p) ranking.standings[p].groupLast = ranked.size();
  for (const std::size_t m : unranked) ranking.standings.push_back(standingOf(m));
  return ranking;
}

// Decides whether sentences start with the method's name. It goes by the means, since a method
// without one gets no sentence.
bool bothMethods(const Comparison& comparison) {
  return std::any_of(comparison.means.begin(), comparison.means.end(), [](const MeanRatio& m) { return m.method == Method::plim; }) &&
         std::any_of(comparison.means.begin(), comparison.means.end(), [](const MeanRatio& m) { return m.method == Method::laplace; });
}

// Joins names as in "A, B and C"; one name stands by itself and an empty list gives an empty text.
std::string namesText(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text;
}

// From four machines on: the fastest, what cannot be told apart from it, and the slowest; or,
// where the slowest is not clearly slower than the fastest, that no direction is known.
std::string rankingVerdict(const Comparison& comparison, const MethodRanking& ranking, bool withMethod) {
  const auto& machines = comparison.machines;
  std::string text = withMethod ? std::string(methodName(ranking.method)) + ": " : "";
  std::vector<const Standing*> ranked;
  for (const Standing& standing : ranking.standings) {
    // A ratio marks a standing that has a log mean, so the logMeanOf results dereferenced below
    // are present. rankingOf ranks at least the base, so the list is not empty.
    if (standing.ratio) ranked.push_back(&standing);
  }
  const Standing& first = *ranked.front();
  const std::string& fastest = machines[first.machine].name;
  const LogMean fastestMean = *logMeanOf(comparison, first.machine, ranking.method);
  const double fastestTime = typicalTime(comparison, first.machine, ranking.method, ranking.orders);
  // The slowest against the fastest, whatever the ranking's reference.
  const Standing& last = *ranked.back();
  // Worked out anew because the standings' own ratios may be against the base, which need not be
  // the fastest.
  const Quotient span = quotientOf(*logMeanOf(comparison, last.machine, ranking.method), fastestMean);
  if (ranked.size() > 1 && !span.interval) {
    text += "cannot tell which is fastest: too few runs for an interval; at least " + std::to_string(minimumRuns) +
            " runs a side give one";
  } else if (ranked.size() > 1 && !clearQuotient(span, fastestTime)) {
    // The span has an interval but is not clear, so the sentence names the slowest mean without
    // claiming a direction.
    text += "no clear difference: " + machines[last.machine].name + ", the slowest mean, took " +
            ratioWords(span.value, span.interval, fastest + "'s time");
  } else {
    text += fastest + " is fastest";
    // Those not clearly slower than the fastest itself: a rank group chains neighbours, and its
    // far end may well be clearly slower.
    std::vector<std::string> alike;
    for (const Standing* standing : ranked) {
      if (standing == &first) continue;
      const Quotient quotient = quotientOf(*logMeanOf(comparison, standing->machine, ranking.method), fastestMean);
      if (!clearQuotient(quotient, fastestTime)) alike.push_back(machines[standing->machine].name);
    }
    // Up to three names are written out; from four on their number keeps the sentence short.
    if (alike.size() > 3) {
      text += ", with " + std::to_string(alike.size()) + " more that cannot be told apart from it";
    } else if (!alike.empty()) {
      text += ", with " + namesText(alike) + " (no clear difference)";
    }
    if (ranked.size() > 1) {
      text += "; " + machines[last.machine].name + " is slowest at " + ratioWords(span.value, span.interval, "its time");
    }
  }
  // With the base as reference, readers also want the count against it. It uses the verdicts the
  // comparison already gave each mean, so it agrees with the sentences of verdictSentence.
  if (!ranking.toFastest) {
    std::size_t faster = 0;
    std::size_t slower = 0;
    for (const MeanRatio& mean : comparison.means) {
      if (mean.method != ranking.method || !mean.verdict.clear) continue;
      ++(mean.ratio.value < 1 ? faster : slower);
    }
    text += "; against " + machines[0].name + ", " + std::to_string(faster) + " clearly faster and " +
            std::to_string(slower) + " clearly slower";
  }
  // Standings beyond the ranked ones are machines without a mean; they are counted so that they do
  // not drop out of the verdict unnoticed.
  const std::size_t left = ranking.standings.size() - ranked.size();
  if (left > 0) text += "; " + std::to_string(left) + " without a geometric mean";
  return text + ", " + ordersWords(ranking.orders);
}

}  // namespace

std::string rankText(const Standing& standing, const char* dash) {
  // Places count from 1, so a groupFirst of 0 marks a standing that was never ranked.
  if (standing.groupFirst == 0) return "-";
  return standing.groupFirst == standing.groupLast
             ? std::to_string(standing.groupFirst)
             : std::to_string(standing.groupFirst) + dash + std::to_string(standing.groupLast);
}

std::string referenceWord(const MethodRanking& ranking) {
  if (!ranking.toFastest) return "base";
  // In a ranking against the fastest, the first standing is the reference. It is called "fastest"
  // when its group ends at place 1; if it shares its rank, just its mean is known to be lowest.
  const bool alone = !ranking.standings.empty() && ranking.standings.front().groupLast == 1;
  return alone ? "fastest" : "lowest mean";
}

namespace {
// Used for both the ratio and its interval, so that the two columns of a row have the same number
// of decimals.
int standingDecimals(const Standing& standing) {
  return standing.interval ? ratioDecimals(standing.interval->low, standing.interval->high, 2) : 2;
}
}  // namespace

std::string standingRatioText(const Standing& standing) {
  return standing.ratio ? withDecimals(*standing.ratio, standingDecimals(standing)) : "-";
}

std::string standingIntervalText(const Standing& standing, const MethodRanking& ranking, const char* between) {
  // This check has to come first: the reference has a ratio but no interval and would otherwise be
  // reported as having too few runs.
  if (standing.machine == ranking.reference) return referenceWord(ranking);
  if (!standing.ratio) return "no geometric mean";
  if (!standing.interval) return "too few runs";
  const int decimals = standingDecimals(standing);
  return withDecimals(standing.interval->low, decimals) + between + withDecimals(standing.interval->high, decimals);
}

// One machine against the base for one method: the reason where there is no interval, no direction
// where the difference is unclear, and "faster" or "slower" where it is clear.
std::string verdictSentence(const Comparison& comparison, const MeanRatio& mean, bool withMethod) {
  const std::string& name = comparison.machines[mean.machine].name;
  const std::string& base = comparison.machines[0].name;
  std::string text = withMethod ? std::string(methodName(mean.method)) + ": " : "";
  const std::string orders = ordersWords(mean.orders);
  // A direction is named only where the interval says it; without one, what would give one.
  if (!mean.ratio.interval) {
    text += "cannot tell which is faster: ";
    // Other reasons than too few runs are given as gapText words them; advice to make more runs
    // would not fit them.
    if (mean.verdict.gap != Gap::tooFewRuns) return text + gapText(mean.verdict) + " at " + orders;
    using Side = Verdict::FewerSide;
    // Says which side is short of runs, so the reader knows where to add some.
    const Side side = mean.verdict.fewerSide;
    text += plural(mean.verdict.fewerRuns, "run", "runs") +
            (side == Side::both ? " a side" : " of " + (side == Side::base ? base : name)) + " at " + orders;
    return text + "; at least " + std::to_string(minimumRuns) + " runs a side give an interval";
  }
  const std::string ratio = ratioWords(mean.ratio.value, mean.ratio.interval, base + "'s time");
  if (!mean.verdict.clear) return text + "no clear difference: " + name + " took " + ratio + ", " + orders;
  return text + name + " is clearly " + (mean.ratio.value < 1 ? "faster" : "slower") + ": " + ratio + ", " + orders;
}

// Reads the comparison's means, cells and verdicts, so these must be filled in before the call.
// Every mean gets its sentence in `lines`, whatever the number of machines; rankings begin at
// three.
Answer answerOf(const Comparison& comparison, bool toBase) {
  Answer answer;
  const bool withMethod = bothMethods(comparison);
  for (const MeanRatio& mean : comparison.means) {
    answer.lines.push_back({mean.machine, mean.method, verdictSentence(comparison, mean, withMethod)});
  }
  if (comparison.machines.size() >= 3) {
    for (const Method method : methods) {
      if (auto ranking = rankingOf(comparison, method, toBase)) answer.rankings.push_back(std::move(*ranking));
    }
  }
  // Up to three machines the verdict is the sentences against the base, so three machines have
  // both these and rankings. From four on, one sentence a method sums up its ranking instead.
  if (comparison.machines.size() <= 3) {
    for (const VerdictLine& line : answer.lines) answer.verdict.push_back(line.sentence);
  } else {
    for (const MethodRanking& ranking : answer.rankings) answer.verdict.push_back(rankingVerdict(comparison, ranking, withMethod));
  }
  // Several machines without a mean would leave the verdict blank, so it says why. A machine alone
  // keeps an empty verdict, as there is nothing to compare it with.
  if (answer.verdict.empty() && comparison.machines.size() > 1) {
    answer.verdict.push_back("no verdict: no geometric mean (see the notes)");
  }
  return answer;
}

}  // namespace plimbench::results
