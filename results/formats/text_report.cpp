// The comparison as text for a terminal: its sections as blocks, which the terminal lays out.
#include "results/formats/text_report.hpp"

#include <utility>
#include <vector>

#include "results/formats/terminal_text.hpp"

namespace plimbench::results {
namespace {

using Kind = TextBlock::Kind;

TextBlock block(Kind kind, std::string text = {}) {
  TextBlock made;
  made.kind = kind;
  made.text = std::move(text);
  return made;
}

TextBlock list(std::vector<std::string> items, bool wrap) {
  TextBlock made = block(Kind::list);
  made.items = std::move(items);
  made.wrap = wrap;
  return made;
}

TextBlock table(std::vector<bool> rightAligned, std::vector<std::vector<std::string>> rows = {}) {
  TextBlock made = block(Kind::table);
  made.rightAligned = std::move(rightAligned);
  made.rows = std::move(rows);
  return made;
}

// One method's ranking; past three machines its names are cut and its first orders left out
// where it would not fit the width.
TextBlock rankingTable(const ShownRanking& ranking, bool fit) {
  std::vector<bool> right{false, false};
  std::vector<std::string> head{"rank", "machine"};
  for (const std::int32_t order : ranking.orders) {
    right.push_back(true);
    head.push_back(std::to_string(order));
  }
  right.insert(right.end(), {true, false});
  head.insert(head.end(), {"mean", "95% interval"});
  TextBlock made = table(std::move(right), {std::move(head)});
  for (const ShownStanding& standing : ranking.standings) {
    std::vector<std::string> row{standing.rank.text, standing.machine};
    for (const auto& ratio : standing.orders) row.push_back(ratio ? ratio->text : "-");
    row.push_back(standing.mean.value_or("-"));
    row.push_back(standing.interval.text);
    made.rows.push_back(std::move(row));
  }
  made.fit = fit;
  made.fitting = ranking.orders.size();
  made.leftOut = "  (orders before ";
  made.leftOutEnd = " left out for the width: see --format csv, json or html)";
  return made;
}

// The verdict and, from three machines on, the rankings: what a text report opens with.
void answer(const Presentation& shown, std::vector<TextBlock>& blocks) {
  for (const std::string& line : shown.verdict) blocks.push_back(block(Kind::paragraph, line));
  for (const ShownRanking& ranking : shown.rankings) {
    blocks.push_back(block(Kind::blank));
    blocks.push_back(block(Kind::paragraph, ranking.heading + ":"));
    blocks.push_back(rankingTable(ranking, shown.many));
  }
  if (!blocks.empty()) blocks.push_back(block(Kind::blank));
}

// Each machine's facts that `take` picks, "fact value; fact value", as a line after its name.
template <typename Take>
std::vector<std::string> factsByMachine(const Presentation& shown, const std::vector<ShownFact>& facts, Take take) {
  std::vector<std::string> lines;
  for (std::size_t m = 0; m < shown.machines.size(); ++m) {
    std::string line;
    for (const ShownFact& fact : facts) {
      if (take(fact)) line += (line.empty() ? "" : "; ") + fact.fact + " " + fact.values[m];
    }
    if (!line.empty()) lines.push_back(shown.machines[m].name + ": " + line);
  }
  return lines;
}

// The runs that failed and what the runs took, each machine's line.
void runs(const Presentation& shown, std::vector<TextBlock>& blocks, bool wrap) {
  if (!shown.runLines.empty()) {
    std::vector<std::string> lines;
    for (const auto& [m, line] : shown.runLines) lines.push_back(shown.machines[m].name + ": " + line);
    blocks.push_back(block(Kind::heading, "Runs"));
    blocks.push_back(list(std::move(lines), wrap));
  }
}

// The notes and the warnings, each under its heading where there are any.
void notesAndWarnings(const Presentation& shown, std::vector<TextBlock>& blocks, bool wrap) {
  for (const auto& [title, lines] : {std::pair{"Notes", &shown.notes}, std::pair{"Warnings", &shown.warnings}}) {
    if (lines->empty()) continue;
    blocks.push_back(block(Kind::heading, title));
    blocks.push_back(list(*lines, wrap));
  }
}

// From four machines on: the answer, then what the runs took, the facts and what differs, each
// machine's line within textWidth; the cells in full are in the other formats.
void manyMachines(const Presentation& shown, std::vector<TextBlock>& blocks) {
  answer(shown, blocks);
  blocks.push_back(block(Kind::paragraph, "Inputs: " + std::to_string(shown.machines.size()) + " machines, " +
                                              shown.machines[0].name + " the base; every cell's figures: --format csv, json or html."));
  runs(shown, blocks, true);
  if (!shown.facts.empty()) {
    std::string same;
    for (const ShownFact& fact : shown.facts) {
      if (!fact.differs) same += (same.empty() ? "" : "; ") + fact.fact + " " + fact.values[0];
    }
    if (!same.empty()) {
      blocks.push_back(block(Kind::blank));
      blocks.push_back(block(Kind::paragraph, "The same on every machine: " + same));
    }
    auto differing = factsByMachine(shown, shown.facts, [](const ShownFact& fact) { return fact.differs; });
    if (!differing.empty()) {
      blocks.push_back(block(Kind::heading, "Machines, the facts that differ"));
      blocks.push_back(list(std::move(differing), true));
    }
  }
  if (!shown.differences.empty()) {
    blocks.push_back(block(Kind::heading, "Builds and settings that differ"));
    blocks.push_back(list(factsByMachine(shown, shown.differences, [](const ShownFact&) { return true; }), true));
  }
  notesAndWarnings(shown, blocks, true);
}

// The times table: per order and method each machine's median and spread, and each other
// machine's ratio with its interval and marks; then what its figures and marks mean.
void times(const Presentation& shown, std::vector<TextBlock>& blocks) {
  const auto& machines = shown.machines;
  std::vector<bool> right{true, false, true, true};
  if (shown.alone) right.push_back(true);
  for (std::size_t m = 1; m < machines.size(); ++m) right.insert(right.end(), {true, true, true, true, false});
  std::vector<std::string> head{"order", "method", machines[0].name, "least..most"};
  if (shown.alone) head.insert(head.begin() + 3, "95% interval");
  for (std::size_t m = 1; m < machines.size(); ++m) {
    head.insert(head.end(), {machines[m].name, "least..most", "ratio", "95% interval", ""});
  }
  TextBlock made = table(std::move(right), {std::move(head)});
  for (const TimesRow& times : shown.times) {
    std::vector<std::string> row{std::to_string(times.order), times.method};
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const MachineCell& cell = times.machines[m];
      row.push_back(cell.median.value_or("-"));
      if (shown.alone) row.push_back(cell.medianInterval.text);
      std::string spread = cell.median ? cell.spread.text : "";
      if (!cell.fewer.empty()) spread += (spread.empty() ? "(" : " (") + cell.fewer + ")";
      row.push_back(spread);
      if (m == 0) continue;
      const ShownToBase& toBase = cell.toBase;
      row.push_back(toBase.ratio ? toBase.ratio->text + "x" : "-");
      row.push_back(toBase.interval.text);
      std::string mark = toBase.marks.unclear ? "~" : "";
      if (toBase.marks.tooShort) mark += (mark.empty() ? "" : " ") + std::string("short");
      row.push_back(mark);
    }
    made.rows.push_back(std::move(row));
  }
  blocks.push_back(std::move(made));
  blocks.push_back(block(Kind::blank));
  // A machine alone (plimbench-record's summary) has no ratio to explain.
  blocks.push_back(block(Kind::line, machines.size() > 1 ? shown.legend.text : std::string(aloneLegend)));
}

// Copies at once: the throughput table below the times.
void throughput(const Presentation& shown, std::vector<TextBlock>& blocks) {
  if (!shown.throughput) return;
  const ThroughputTable& throughput = shown.throughput->text;
  std::vector<std::vector<std::string>> rows{throughput.head};
  rows.insert(rows.end(), throughput.rows.begin(), throughput.rows.end());
  blocks.push_back(block(Kind::blank));
  blocks.push_back(block(Kind::line, "Copies at once: the times above are of one copy."));
  blocks.push_back(table(throughput.rightAligned, std::move(rows)));
  blocks.push_back(block(Kind::line, throughput.legend));
}

void means(const Presentation& shown, std::vector<TextBlock>& blocks) {
  if (shown.means.empty()) return;
  TextBlock made = table({false, false, true, true, false, false});
  for (const ShownMean& mean : shown.means) {
    const ShownToBase& toBase = mean.toBase;
    made.rows.push_back({"  " + mean.machine, mean.method, toBase.ratio->text + "x", toBase.interval.text,
                         toBase.marks.unclear ? "~" : "", mean.orders});
  }
  blocks.push_back(block(Kind::blank));
  blocks.push_back(block(Kind::line, "Geometric mean of the ratios over the orders that every machine has, " + shown.meansRule + ":"));
  blocks.push_back(std::move(made));
}

// The facts side by side: a machine alone's one a line, several machines' in columns, the
// differing marked; then the builds and settings that differ.
void facts(const Presentation& shown, std::vector<TextBlock>& blocks) {
  const auto& machines = shown.machines;
  if (shown.alone && !shown.factLines.empty()) {
    TextBlock made = table({false, false});
    for (const auto& [fact, value] : shown.factLines) made.rows.push_back({"  " + fact, value});
    blocks.push_back(block(Kind::heading, "Machine"));
    blocks.push_back(std::move(made));
  }
  if (machines.size() > 1 && !shown.facts.empty()) {
    std::vector<std::string> head{""};
    for (const ShownMachine& machine : machines) head.push_back(machine.name);
    TextBlock made = table(std::vector<bool>(machines.size() + 1, false), {std::move(head)});
    for (const ShownFact& fact : shown.facts) {
      std::vector<std::string> row{std::string(fact.differs ? "* " : "  ") + fact.fact};
      row.insert(row.end(), fact.values.begin(), fact.values.end());
      made.rows.push_back(std::move(row));
    }
    blocks.push_back(block(Kind::heading, "Machines (*: differs)"));
    blocks.push_back(std::move(made));
  }
  if (!shown.differences.empty()) {
    TextBlock made = table({false, false});
    for (const ShownFact& difference : shown.differences) {
      std::string values;
      for (std::size_t m = 0; m < machines.size(); ++m) {
        values += (m == 0 ? "" : "; ") + machines[m].name + ": " + difference.values[m];
      }
      made.rows.push_back({"  " + difference.fact, values});
    }
    blocks.push_back(block(Kind::heading, "Builds and settings that differ"));
    blocks.push_back(std::move(made));
  }
}

// The sections of the report, in order.
std::vector<TextBlock> sections(const Presentation& shown) {
  std::vector<TextBlock> blocks;
  if (shown.many) {
    manyMachines(shown, blocks);
    return blocks;
  }
  answer(shown, blocks);
  const auto& machines = shown.machines;
  for (std::size_t m = 0; m < machines.size(); ++m) {
    // A machine on its own is no one's base.
    const char* role = machines.size() == 1 ? "" : m == 0 ? "base   " : "other  ";
    blocks.push_back(block(Kind::line, role + machines[m].name + ": " + machines[m].runs + " (" + machines[m].source + ")"));
  }
  blocks.push_back(block(Kind::blank));
  times(shown, blocks);
  throughput(shown, blocks);
  means(shown, blocks);
  runs(shown, blocks, false);
  facts(shown, blocks);
  notesAndWarnings(shown, blocks, false);
  return blocks;
}

}  // namespace

std::string textReport(const Presentation& shown) {
  const std::vector<TextBlock> blocks = sections(shown);
  return terminalText(blocks);
}

}  // namespace plimbench::results
