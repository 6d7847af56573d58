// The comparison as text for a terminal.
#include "results/formats/text_report.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "results/formats/terminal_text.hpp"

namespace plimbench::results {
namespace {

// One method's ranking as text, its orders the last ones that keep it within textWidth.
std::string rankingTable(const Comparison& comparison, const MethodRanking& ranking, bool cutNames) {
  std::size_t firstShown = 0;
  std::string table;
  for (;;) {
    std::vector<bool> right{false, false};
    for (std::size_t o = firstShown; o < ranking.orders.size(); ++o) right.push_back(true);
    right.insert(right.end(), {true, false});
    Columns columns(right);
    std::vector<std::string> head{"rank", "machine"};
    for (std::size_t o = firstShown; o < ranking.orders.size(); ++o) head.push_back(std::to_string(ranking.orders[o]));
    head.insert(head.end(), {"mean", "95% interval"});
    columns.add(head);
    for (const Standing& standing : ranking.standings) {
      const std::string& name = comparison.machines[standing.machine].name;
      std::vector<std::string> row{rankText(standing), cutNames ? cutText(plainText(name), rankedNameWidth) : name};
      for (std::size_t o = firstShown; o < ranking.orders.size(); ++o) {
        row.push_back(standing.orderRatios[o] ? ratioText(*standing.orderRatios[o]) : "-");
      }
      row.push_back(standingRatioText(standing));
      row.push_back(standingIntervalText(standing, ranking, ".."));
      columns.add(row);
    }
    table = columns.text();
    if (!cutNames || widestLine(table) <= textWidth || firstShown + 1 >= ranking.orders.size()) break;
    ++firstShown;
  }
  if (firstShown > 0) {
    table += "  (orders before " + std::to_string(ranking.orders[firstShown]) + " left out for the width: see --format csv, json or html)\n";
  }
  return table;
}

// The verdict and, from three machines on, the rankings: what a text report opens with.
std::string answerText(const Comparison& comparison, const Answer& answer) {
  std::string text;
  for (const std::string& line : answer.verdict) text += wrapped(plainText(line), 2);
  const bool many = comparison.machines.size() > 3;
  for (const MethodRanking& ranking : answer.rankings) {
    text += "\n" + wrapped(plainText(rankingHeading(comparison, ranking)) + ":", 2) + rankingTable(comparison, ranking, many);
  }
  return text.empty() ? text : text + "\n";
}

// Copies at once: the throughput table below the times; nothing without copies.
std::string throughputText(const Comparison& comparison) {
  if (!copiesAtOnce(comparison)) return "";
  const ThroughputTable throughput = throughputTable(comparison, "..", "~");
  Columns columns(throughput.rightAligned);
  columns.add(throughput.head);
  for (const auto& row : throughput.rows) columns.add(row);
  return "\nCopies at once: the times above are of one copy.\n" + columns.text() + throughput.legend + "\n";
}

// From four machines on: the answer, then what the runs took, the facts and what differs, each
// machine's line within textWidth; the cells in full are in the other formats.
std::string manyMachinesText(const Comparison& comparison, const Answer& answer) {
  const auto& machines = comparison.machines;
  std::string text = answerText(comparison, answer);
  text += wrapped(plainText("Inputs: " + std::to_string(machines.size()) + " machines, " + machines[0].name +
                            " the base; every cell's figures: --format csv, json or html."), 2);
  if (const auto lines = runLines(comparison); !lines.empty()) {
    text += "\nRuns:\n";
    for (const auto& [m, line] : lines) text += wrapped(plainText("  " + machines[m].name + ": " + line), 4);
  }
  if (const auto facts = shownFacts(comparison); !facts.empty()) {
    std::string same;
    for (const MachineFact* fact : facts) {
      if (!fact->differs) same += (same.empty() ? "" : "; ") + fact->fact + " " + fact->values[0];
    }
    if (!same.empty()) text += "\n" + wrapped(plainText("The same on every machine: " + same), 2);
    bool any = false;
    for (std::size_t m = 0; m < machines.size(); ++m) {
      std::string line;
      for (const MachineFact* fact : facts) {
        if (fact->differs) line += (line.empty() ? "" : "; ") + fact->fact + " " + fact->values[m];
      }
      if (line.empty()) continue;
      if (!any) text += "\nMachines, the facts that differ:\n";
      any = true;
      text += wrapped(plainText("  " + machines[m].name + ": " + line), 4);
    }
  }
  if (!comparison.differences.empty()) {
    text += "\nBuilds and settings that differ:\n";
    for (std::size_t m = 0; m < machines.size(); ++m) {
      std::string line;
      for (const Difference& difference : comparison.differences) {
        line += (line.empty() ? "" : "; ") + difference.fact + " " + difference.values[m];
      }
      text += wrapped(plainText("  " + machines[m].name + ": " + line), 4);
    }
  }
  for (const auto& [title, lines] : {std::pair{"Notes", &comparison.notes}, std::pair{"Warnings", &comparison.warnings}}) {
    if (lines->empty()) continue;
    text += std::string("\n") + title + ":\n";
    for (const std::string& line : *lines) text += wrapped(plainText("  " + line), 4);
  }
  return text;
}

}  // namespace

std::string textReport(const Comparison& comparison) {
  const auto& machines = comparison.machines;
  const Answer& answer = comparison.answer;
  if (machines.size() > 3) return manyMachinesText(comparison, answer);
  std::string text = answerText(comparison, answer);
  for (std::size_t m = 0; m < machines.size(); ++m) {
    // A machine on its own is no one's base.
    const char* role = machines.size() == 1 ? "" : m == 0 ? "base   " : "other  ";
    text += plainText(role + machines[m].name + ": " + runsText(comparison.runs[m]) +
                      " (" + machines[m].source + ")") +
            "\n";
  }
  text += "\n";

  std::vector<bool> right{true, false, true, true};
  if (alone(comparison)) right.push_back(true);
  for (std::size_t m = 1; m < machines.size(); ++m) {
    right.insert(right.end(), {true, true, true, true, false});
  }
  Columns table(right);
  std::vector<std::string> head{"order", "method", machines[0].name, "least..most"};
  if (alone(comparison)) head.insert(head.begin() + 3, "95% interval");
  for (std::size_t m = 1; m < machines.size(); ++m) {
    head.insert(head.end(), {machines[m].name, "least..most", "ratio", "95% interval", ""});
  }
  table.add(head);
  for (const ComparedCell& cell : comparison.cells) {
    std::vector<std::string> row{std::to_string(cell.order), std::string(methodName(cell.method))};
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const auto& summary = cell.summaries[m];
      row.push_back(summary ? milliseconds(summary->median) + " ms" : "-");
      if (alone(comparison)) row.push_back(medianIntervalCell(cell, m, ".."));
      row.push_back(summary ? spreadCell(*summary, cell.verdicts[m], comparison.runs[m].runs, "..") : "");
      if (m == 0) {
        continue;
      }
      const auto& ratio = cell.ratios[m];
      const Verdict& verdict = cell.verdicts[m];
      row.push_back(ratio ? ratioText(*ratio) + "x" : "-");
      row.push_back(intervalText(ratio, verdict, ".."));
      const Marks marks = marksOf(ratio, verdict);
      std::string mark = marks.unclear ? "~" : "";
      if (marks.tooShort) {
        mark += (mark.empty() ? "" : " ") + std::string("short");
      }
      row.push_back(mark);
    }
    table.add(row);
  }
  text += table.text();
  // A machine alone (plimbench-record's summary) has no ratio to explain.
  if (machines.size() > 1) {
    text += "\n" + legend(comparison, "~") + "\n";
  } else {
    text += "\n" + std::string(aloneLegend) + "\n";
  }

  text += throughputText(comparison);
  if (!comparison.means.empty()) {
    text += "\nGeometric mean of the ratios over the orders that every machine has, " + meanOrdersRule() + ":\n";
    Columns means({false, false, true, true, false, false});
    for (const MeanRatio& mean : comparison.means) {
      means.add({"  " + machines[mean.machine].name, std::string(methodName(mean.method)), ratioText(mean.ratio) + "x",
                 intervalText(mean.ratio, mean.verdict, ".."), marksOf(mean.ratio, mean.verdict).unclear ? "~" : "",
                 meanOrdersText(mean)});
    }
    text += means.text();
  }
  if (const auto lines = runLines(comparison); !lines.empty()) {
    text += "\nRuns:\n";
    for (const auto& [m, line] : lines) {
      text += plainText("  " + machines[m].name + ": " + line) + "\n";
    }
  }
  if (const auto lines = factLines(comparison); alone(comparison) && !lines.empty()) {
    text += "\nMachine:\n";
    Columns table({false, false});
    for (const auto& [fact, value] : lines) table.add({"  " + fact, value});
    text += table.text();
  }
  if (const auto facts = shownFacts(comparison); machines.size() > 1 && !facts.empty()) {
    text += "\nMachines (*: differs):\n";
    Columns table(std::vector<bool>(machines.size() + 1, false));
    std::vector<std::string> head{""};
    for (const NamedResult& machine : machines) {
      head.push_back(machine.name);
    }
    table.add(head);
    for (const MachineFact* fact : facts) {
      std::vector<std::string> row{std::string(fact->differs ? "* " : "  ") + fact->fact};
      row.insert(row.end(), fact->values.begin(), fact->values.end());
      table.add(row);
    }
    text += table.text();
  }
  if (!comparison.differences.empty()) {
    text += "\nBuilds and settings that differ:\n";
    Columns differences({false, false});
    for (const Difference& difference : comparison.differences) {
      std::string values;
      for (std::size_t m = 0; m < machines.size(); ++m) {
        values += (m == 0 ? "" : "; ") + machines[m].name + ": " + difference.values[m];
      }
      differences.add({"  " + difference.fact, values});
    }
    text += differences.text();
  }
  for (const auto& [title, lines] : {std::pair{"Notes", &comparison.notes}, std::pair{"Warnings", &comparison.warnings}}) {
    if (lines->empty()) {
      continue;
    }
    text += std::string("\n") + title + ":\n";
    for (const std::string& line : *lines) {
      text += plainText("  " + line) + "\n";
    }
  }
  return text;
}

}  // namespace plimbench::results
