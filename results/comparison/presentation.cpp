// The presentation of a comparison: what every format shows, decided once.
#include "results/comparison/presentation.hpp"

#include <algorithm>

#include "results/model/fact_table.hpp"

namespace plimbench::results {
namespace {

// The ends go in as the Summary holds them, without the milliseconds() formatting the median gets.
// machineCell asks for a spread where a summary has more than one time, since with one time both
// ends would be the same number.
std::string spreadText(const Summary& summary, const char* between) {
  return std::to_string(summary.least) + between + std::to_string(summary.most);
}

// Gives the ratio's interval where there is one, else the verdict's reason for having none. Where
// the machine or the base has no time the result is blank, because the missing median in the same
// row already says so.
std::string intervalText(const std::optional<Ratio>& ratio, const Verdict& verdict, const char* between) {
  if (ratio && ratio->interval) {
    return results::intervalText(*ratio, between);
  }
  return verdict.gap == Gap::noTime || verdict.gap == Gap::baseNoTime ? "" : gapText(verdict);
}

// Both marks need a ratio, so a cell without one stays unmarked. A ratio without an interval is
// not marked unclear either: its interval column already gives the reason in words.
Marks marksOf(const std::optional<Ratio>& ratio, const Verdict& verdict) {
  // An interval that does not make the difference clear.
  return {ratio && ratio->interval && !verdict.clear, ratio && verdict.tooShort};
}


// The limit is printed from resolutionMs, so the legend follows the constant if it changes. Keep
// this wording the exact opposite of clearMeaning: "less than" here against "or more" there.
std::string unclearMeaning() {
  return "no clear difference (its 95% interval holds 1, or the medians are less than " + milliseconds(resolutionMs) +
         " ms apart)";
}

// Uses the same shortMs as meanOrdersRule, so a median this calls short is one that rule keeps out
// of the geometric means.
std::string shortMeaning() { return "a median under " + milliseconds(shortMs) + " ms, too short to compare to 1%"; }

std::string clearMeaning() {
  return "its 95% interval leaves out 1 and the medians are " + milliseconds(resolutionMs) + " ms apart or more";
}

std::string meanOrdersRule() { return "each median " + milliseconds(shortMs) + " ms or more"; }

// Starts at machine 1 because the base has no ratio to itself; for a machine alone the loop never
// runs and the answer is false. It asks marksOf rather than the verdict directly, so that the
// legend explains "short" exactly where a cell of the times table carries that mark.
bool anyShort(const Comparison& comparison) {
  return std::any_of(comparison.cells.begin(), comparison.cells.end(), [](const ComparedCell& cell) {
    for (std::size_t m = 1; m < cell.verdicts.size(); ++m) {
      if (marksOf(cell.ratios[m], cell.verdicts[m]).tooShort) return true;
    }
    return false;
  });
}

// The unclear mark is explained whether or not a cell has it, while "short" is added when anyShort
// finds one. The mark is passed in because the dialects write it differently, "~" or "≈".
std::string legend(const Comparison& comparison, const char* unclearMark) {
  std::string text = std::string("ratio: the other machine's median over the base's (below 1 is faster); ") + unclearMark +
                     ": " + unclearMeaning();
  if (anyShort(comparison)) {
    text += "; short: " + shortMeaning();
  }
  return text;
}

// Each line carries its machine's index, since a machine can give none, one or two lines and the
// position in the list does not tell whose it is. Failed runs come before what the runs took.
std::vector<std::pair<std::size_t, std::string>> runLines(const Comparison& comparison) {
  std::vector<std::pair<std::size_t, std::string>> lines;
  for (std::size_t m = 0; m < comparison.runs.size(); ++m) {
    const MachineRuns& runs = comparison.runs[m];
    if (const std::string failed = failedRunsText(runs); !failed.empty()) {
      lines.emplace_back(m, failed);
    }
    if (runs.resources) {
      lines.emplace_back(m, "runs: " + resourceText(*runs.resources));
    }
  }
  return lines;
}

// Drops a fact that no machine recorded and keeps the comparison's order for the rest. The test
// reads `exact`, where a missing value is an empty optional, and not the printed `values`, where
// it is "-". The pointers lead into comparison.facts, so they are good for as long as the
// comparison is.
std::vector<const MachineFact*> shownFacts(const Comparison& comparison) {
  std::vector<const MachineFact*> facts;
  for (const MachineFact& fact : comparison.facts) {
    if (std::any_of(fact.exact.begin(), fact.exact.end(), [](const auto& value) { return value.has_value(); })) {
      facts.push_back(&fact);
    }
  }
  return facts;
}

bool alone(const Comparison& comparison) { return comparison.machines.size() == 1; }

// The index is checked first because medianIntervals may hold fewer entries than there are
// machines. Without an interval the cell says why, through medianGapText.
std::string medianIntervalCell(const ComparedCell& cell, std::size_t m, const char* between) {
  if (m < cell.medianIntervals.size() && cell.medianIntervals[m]) {
    return milliseconds(cell.medianIntervals[m]->low) + between + milliseconds(cell.medianIntervals[m]->high);
  }
  return medianGapText(cell, m);
}

// Reads machine 0 alone, so it fits a comparison of one machine, and present calls it just there.
// An empty comparison would be indexed out of range.
std::vector<std::pair<std::string, std::string>> factLines(const Comparison& comparison) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const MachineFact* fact : shownFacts(comparison)) lines.emplace_back(fact->fact, fact->values[0]);
  // Build and settings facts are read from the recording itself, and those it does not have are
  // left out instead of being shown as "-".
  for (const RecordedFact& fact : buildAndSettingsFacts()) {
    if (const auto value = fact.read(comparison.machines[0].result)) lines.emplace_back(fact.label, *value);
  }
  return lines;
}

std::string rankingHeading(const Comparison& comparison, const MethodRanking& ranking) {
  const std::string reference = comparison.machines[ranking.reference].name;
  return "Ranking, " + std::string(methodName(ranking.method)) + ": each machine's median over " + reference + "'s (" +
         "the " + referenceWord(ranking) + ") per order, and their geometric mean over " +
         ordersWords(ranking.orders) + "; machines that share a rank cannot be told apart";
}

}  // namespace


// Lays out two label columns, one column for each machine and four more for each machine after the
// base: two machines give 2 + 1 + 5 = 8 columns, three give 13. The head, rightAligned and every
// row must be filled in this same order and number, or figures land under the wrong heading.
ThroughputTable throughputTable(const Comparison& comparison, const char* between, const char* unclearMark) {
  ThroughputTable table;
  table.head = {"order", "method"};
  table.rightAligned = {true, false};
  const auto& machines = comparison.machines;
  for (std::size_t m = 0; m < machines.size(); ++m) {
    const auto copies = static_cast<std::size_t>(comparison.runs[m].copies);
    table.head.push_back(machines[m].name + " (" + copiesWords(copies) + ")");
    table.rightAligned.push_back(true);
    if (m > 0) {
      table.head.insert(table.head.end(), {"ratio", "95% interval", "", "copy's time"});
      table.rightAligned.insert(table.rightAligned.end(), {true, true, false, true});
    }
  }
  // Noted while the rows are filled, so the legend explains "short" just when a row shows it.
  // anyShort cannot serve here, as it looks at the cells of times and not at those of throughput.
  bool anyShortRatio = false;
  for (const ComparedThroughput& cell : comparison.throughput) {
    std::vector<std::string> row{std::to_string(cell.order), std::string(methodName(cell.method))};
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const std::optional<Throughput>& throughput = cell.throughputs[m];
      std::string passes = throughput && throughput->passesPerHour ? printed("%.0f", *throughput->passesPerHour) : "-";
      // The count is added where fewer of the machine's runs than it made have a throughput here,
      // so that a figure from part of the runs does not pass for one from all.
      if (throughput && fewerRuns(cell.verdicts[m], comparison.runs[m].runs)) {
        passes += " (" + countText(cell.verdicts[m], comparison.runs[m].runs) + ")";
      }
      row.push_back(passes);
      // The base has no ratio to itself, and the head gave it no further columns.
      if (m == 0) continue;
      const std::optional<Ratio>& ratio = cell.ratios[m];
      const Verdict& verdict = cell.verdicts[m];
      row.push_back(ratio ? ratioText(ratio->value) + "x" : "-");
      row.push_back(intervalText(ratio, verdict, between));
      const Marks marks = marksOf(ratio, verdict);
      // Both marks can apply at once and are then joined by a space, as in "~ short". The cell is
      // pushed even when empty, to keep the columns in line.
      std::string mark = marks.unclear ? unclearMark : "";
      if (marks.tooShort) {
        mark += (mark.empty() ? "" : " ") + std::string("short");
        anyShortRatio = true;
      }
      row.push_back(mark);
      // One copy's time is a ratio of times, so above 1 is slower here, the other way from the
      // throughput ratio in the same row.
      row.push_back(cell.copySlowdowns[m] ? ratioText(*cell.copySlowdowns[m]) + "x" : "-");
    }
    table.rows.push_back(std::move(row));
  }
  table.legend = "throughput: passes per hour, the copies at once over the median time of a run's slowest copy";
  // A machine alone has no ratio columns, so its legend stops after the first sentence.
  if (machines.size() > 1) {
    table.legend += std::string("; ratio: the other machine's throughput over the base's (above 1 does more at once, "
                                "the other way from a ratio of times); ") +
                    unclearMark + ": " + unclearMeaning();
    if (anyShortRatio) table.legend += "; short: " + shortMeaning();
    table.legend += "; copy's time: the median time of one copy over the base's";
  }
  return table;
}

namespace {

// A range's ends said both ways, from a function that joins them with its argument.
template <typename Join>
Shown bothWays(Join join) {
  // Calls `join` twice, so it must give the same words each time apart from the separator. Where
  // it returns a reason instead of a range, text and dashed come out the same.
  return {join(".."), join("–")};
}

// Serves both a cell's ratio and a geometric mean, so the two show their decimals, reasons and
// marks by the same rules.
ShownToBase shownToBase(const std::optional<Ratio>& ratio, const Verdict& verdict) {
  ShownToBase shown;
  if (ratio) shown.ratio = ShownRatio{ratioText(*ratio), exactRatio(*ratio)};
  shown.interval = bothWays([&](const char* between) { return intervalText(ratio, verdict, between); });
  shown.hasInterval = ratio && ratio->interval;
  if (shown.hasInterval) shown.exactInterval = exactInterval(*ratio, "..");
  // Taken straight from gapText, so a missing time is named here even where `interval` was left
  // blank for it.
  shown.gap = gapText(verdict);
  shown.clear = verdict.clear;
  shown.marks = marksOf(ratio, verdict);
  return shown;
}

// Gathers one machine's figures at one order and method. `m` must index the cell's summaries and
// verdicts and the comparison's runs alike, as all of them are by machine with the base at 0.
MachineCell machineCell(const Comparison& comparison, const ComparedCell& cell, std::size_t m) {
  MachineCell shown;
  const std::optional<Summary>& summary = cell.summaries[m];
  const Verdict& verdict = cell.verdicts[m];
  const std::size_t runs = comparison.runs[m].runs;
  // Set before the summary is looked at, so a cell without a median still says how many runs had a
  // time.
  shown.times = verdict.runs;
  if (summary) {
    shown.median = milliseconds(summary->median) + " ms";
    if (summary->count > 1) shown.spread = bothWays([&](const char* between) { return spreadText(*summary, between); });
    shown.fewer = countText(verdict, runs);
  }
  // A median's own interval is shown for a machine alone. With several machines the interval of
  // the ratio takes its place, and these fields keep their defaults.
  if (alone(comparison)) {
    shown.medianIntervalKnown = m < cell.medianIntervals.size() && cell.medianIntervals[m].has_value();
    shown.medianInterval = bothWays([&](const char* between) { return medianIntervalCell(cell, m, between); });
  }
  if (m > 0) shown.toBase = shownToBase(cell.ratios[m], verdict);
  return shown;
}

ShownMean shownMean(const Comparison& comparison, const MeanRatio& mean) {
  ShownMean shown;
  shown.machine = comparison.machines[mean.machine].name;
  shown.method = methodName(mean.method);
  shown.toBase = shownToBase(mean.ratio, mean.verdict);
  shown.orders = ordersWords(mean.orders);
  return shown;
}

// Heading and caption say nearly the same in two lengths, so a change to the wording of one
// belongs in the other too.
ShownRanking shownRanking(const Comparison& comparison, const MethodRanking& ranking) {
  ShownRanking shown;
  shown.method = ranking.method;
  shown.heading = rankingHeading(comparison, ranking);
  shown.caption = std::string(methodName(ranking.method)) + ": each machine's median over " +
                  comparison.machines[ranking.reference].name + "'s (the " + referenceWord(ranking) +
                  "), and their geometric mean over " + ordersWords(ranking.orders) +
                  "; machines that share a rank cannot be told apart";
  shown.orders = ranking.orders;
  for (const Standing& standing : ranking.standings) {
    ShownStanding row;
    row.rank = {rankText(standing), rankText(standing, "–")};
    row.machine = comparison.machines[standing.machine].name;
    // An order without a ratio is kept as an empty entry, because formats match this list to
    // ranking.orders by position. Skipping it would shift later ratios under the wrong order.
    for (const auto& ratio : standing.orderRatios) {
      row.orders.push_back(ratio ? std::optional(ShownRatio{ratioText(*ratio), exactRatio(*ratio)}) : std::nullopt);
    }
    if (standing.ratio) row.mean = standingRatioText(standing);
    row.interval = bothWays([&](const char* between) { return standingIntervalText(standing, ranking, between); });
    shown.standings.push_back(std::move(row));
  }
  return shown;
}

// The machine's CPU as its facts name it, "-" where not recorded.
std::string cpuOf(const Comparison& comparison, std::size_t m) {
  // Matched by key and not by the label shown, so rewording the label does not lose the CPU.
  for (const MachineFact& fact : comparison.facts) {
    if (fact.key == "cpu") return fact.values[m];
  }
  return "-";
}

ShownMachine shownMachine(const Comparison& comparison, std::size_t m) {
  const NamedResult& machine = comparison.machines[m];
  const MachineRuns& runs = comparison.runs[m];
  // The values are matched to ShownMachine's fields by position, and the first five are all
  // strings, so two swapped ones would still compile. The empty braces are runLines, filled just
  // below.
  ShownMachine shown{machine.name, machine.source, runsText(runs), machine.result.recordedAt.value_or("-"),
                     cpuOf(comparison, m), {}, machine.result.warnings};
  // The same lines in the same order as runLines gives for this machine, here without the index.
  if (std::string failed = failedRunsText(runs); !failed.empty()) shown.runLines.push_back(std::move(failed));
  if (runs.resources) shown.runLines.push_back("runs: " + resourceText(*runs.resources));
  return shown;
}

std::vector<ShownFact> shownDifferences(const std::vector<Difference>& differences) {
  std::vector<ShownFact> shown;
  for (const Difference& difference : differences) shown.push_back({difference.fact, difference.values, difference.differs});
  return shown;
}

std::string titleOf(const Comparison& comparison) {
  // Up to three machines are named, as in "plimbench: A, B and C"; from four on the title gives
  // their number. Presentation::many and answerOf's choice of verdict turn at the same number.
  if (comparison.machines.size() > 3) return "plimbench: " + std::to_string(comparison.machines.size()) + " machines";
  std::string title = "plimbench: ";
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    title += (m == 0 ? "" : m + 1 == comparison.machines.size() ? " and " : ", ") + comparison.machines[m].name;
  }
  return title;
}

}  // namespace

// Puts the parts together in the order of the comparison's machines, so index 0 is the base
// throughout. The words and rows are copies, but `figures` points back at the argument, which is
// why the header deletes the overload for a temporary.
Presentation present(const Comparison& comparison) {
  Presentation shown;
  shown.figures = &comparison;
  shown.title = titleOf(comparison);
  shown.alone = alone(comparison);
  shown.many = comparison.machines.size() > 3;
  shown.verdict = comparison.answer.verdict;
  for (const MethodRanking& ranking : comparison.answer.rankings) shown.rankings.push_back(shownRanking(comparison, ranking));
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) shown.machines.push_back(shownMachine(comparison, m));
  for (const ComparedCell& cell : comparison.cells) {
    TimesRow row{cell.order, std::string(methodName(cell.method)), {}};
    for (std::size_t m = 0; m < comparison.machines.size(); ++m) row.machines.push_back(machineCell(comparison, cell, m));
    shown.times.push_back(std::move(row));
  }
  shown.legend = {legend(comparison, "~"), legend(comparison, "≈")};
  shown.pageLegend = "ratio: the other machine's median over the base's (below 1 is faster); clear: " + clearMeaning() +
                     "; ~: no clear difference; short: " + shortMeaning();
  // Left absent without copies at once, so a format can tell from the optional whether there is a
  // table to write.
  if (copiesAtOnce(comparison)) {
    shown.throughput = ShownThroughput{throughputTable(comparison, "..", "~"), throughputTable(comparison, "–", "≈")};
  }
  shown.meansRule = meanOrdersRule();
  for (const MeanRatio& mean : comparison.means) shown.means.push_back(shownMean(comparison, mean));
  shown.runLines = runLines(comparison);
  if (shown.alone) shown.factLines = factLines(comparison);
  for (const MachineFact* fact : shownFacts(comparison)) shown.facts.push_back({fact->fact, fact->values, fact->differs});
  shown.builds = shownDifferences(comparison.builds);
  shown.differences = shownDifferences(comparison.differences);
  shown.notes = comparison.notes;
  shown.warnings = comparison.warnings;
  shown.charts = pageCharts(comparison);
  return shown;
}

}  // namespace plimbench::results
