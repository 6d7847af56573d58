// The comparison as Markdown, for posting in an issue or a forum.
#include "results/formats/markdown_report.hpp"

#include <vector>

namespace plimbench::results {
namespace {

// The Markdown mark of a difference that is not clear, and of a median too short to compare.
std::string markdownMarks(const std::optional<Ratio>& ratio, const Verdict& verdict) {
  const Marks marks = marksOf(ratio, verdict);
  return std::string(marks.unclear ? " ≈" : "") + (marks.tooShort ? " short" : "");
}

// Copies at once, in Markdown; nothing without copies.
std::string throughputMarkdown(const Comparison& comparison) {
  if (!copiesAtOnce(comparison)) return "";
  const ThroughputTable throughput = throughputTable(comparison, "–", "≈");
  std::string head = "|";
  std::string rule = "|";
  for (std::size_t c = 0; c < throughput.head.size(); ++c) {
    head += " " + markdownText(throughput.head[c]) + " |";
    rule += throughput.rightAligned[c] ? " ---: |" : " :--- |";
  }
  std::string text = "\nCopies at once: the times above are of one copy.\n\n" + head + "\n" + rule + "\n";
  for (const auto& row : throughput.rows) {
    std::string line = "|";
    for (const std::string& cell : row) line += " " + markdownText(cell) + " |";
    text += line + "\n";
  }
  return text + "\n" + throughput.legend + ".\n";
}

// The verdict and the rankings in Markdown: what the post opens with.
std::string answerMarkdown(const Comparison& comparison, const Answer& answer) {
  std::string text;
  for (const std::string& line : answer.verdict) text += "**" + markdownText(line) + "**\n\n";
  for (const MethodRanking& ranking : answer.rankings) {
    text += markdownText(rankingHeading(comparison, ranking)) + ":\n\n| rank | machine |";
    std::string rule = "| :--- | :--- |";
    for (const std::int32_t order : ranking.orders) {
      text += " " + std::to_string(order) + " |";
      rule += " ---: |";
    }
    text += " mean | 95% interval |\n" + rule + " ---: | ---: |\n";
    for (const Standing& standing : ranking.standings) {
      text += "| " + rankText(standing, "–") + " | " + markdownText(comparison.machines[standing.machine].name) + " |";
      for (const auto& ratio : standing.orderRatios) text += " " + (ratio ? ratioText(*ratio) : std::string("–")) + " |";
      text += " " + (standing.ratio ? standingRatioText(standing) : std::string("–")) + " | " +
              standingIntervalText(standing, ranking, "–") + " |\n";
    }
    text += "\n";
  }
  return text;
}

}  // namespace

std::string markdownReport(const Comparison& comparison) {
  const auto& machines = comparison.machines;
  std::string text = answerMarkdown(comparison, comparison.answer);
  std::string head = "| order | method |";
  std::string rule = "| ---: | :--- |";
  for (std::size_t m = 0; m < machines.size(); ++m) {
    const std::string name = markdownText(machines[m].name);
    head += " " + name + " median | " + (alone(comparison) ? name + " 95% interval | " : "") + name + " least–most |";
    rule += alone(comparison) ? " ---: | ---: | ---: |" : " ---: | ---: |";
    if (m > 0) {
      head += " " + name + " ratio | 95% interval |";
      rule += " ---: | ---: |";
    }
  }
  if (alone(comparison)) {
    std::string explained = aloneLegend;
    explained[0] = 'M';
    text += "Machine: " + markdownText(machines[0].name) + ". " + markdownText(explained) + ".\n\n";
  } else {
    std::string explained = legend(comparison, "≈");
    explained[0] = 'R';
    text += "Base: " + markdownText(machines[0].name) + ". " + markdownText(explained) + ".\n\n";
  }
  text += head + "\n" + rule + "\n";
  for (const ComparedCell& cell : comparison.cells) {
    std::string row = "| " + std::to_string(cell.order) + " | " + std::string(methodName(cell.method)) + " |";
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const auto& summary = cell.summaries[m];
      const std::string medianInterval = alone(comparison) ? " " + markdownText(medianIntervalCell(cell, m, "–")) + " |" : "";
      row += summary ? " " + milliseconds(summary->median) + " ms |" + medianInterval + " " +
                           spreadCell(*summary, cell.verdicts[m], comparison.runs[m].runs, "–") + " |"
                     : " – |" + std::string(alone(comparison) ? " |" : "") + " |";
      if (m == 0) {
        continue;
      }
      const auto& ratio = cell.ratios[m];
      const Verdict& verdict = cell.verdicts[m];
      const std::string interval = intervalText(ratio, verdict, "–");
      row += (ratio ? " " + ratioText(*ratio) + markdownMarks(ratio, verdict) : std::string(" –")) + " |" +
             (interval.empty() ? "" : " " + interval) + " |";
    }
    text += row + "\n";
  }
  text += throughputMarkdown(comparison);
  if (!comparison.means.empty()) {
    text += "\nGeometric mean of the ratios over the orders that every machine has, " + meanOrdersRule() + ":\n\n";
    for (const MeanRatio& mean : comparison.means) {
      const std::string interval = intervalText(mean.ratio, mean.verdict, "–");
      text += "- " + markdownText(machines[mean.machine].name) + ", " + std::string(methodName(mean.method)) + ": " +
              ratioText(mean.ratio) + markdownMarks(mean.ratio, mean.verdict) +
              (mean.ratio.interval ? " (95% interval " + interval + ")" : " (" + interval + ")") + " over " +
              meanOrdersText(mean) + "\n";
    }
  }
  if (const auto lines = runLines(comparison); !lines.empty()) {
    text += "\nRuns:\n\n";
    for (const auto& [m, line] : lines) {
      text += "- " + markdownText(machines[m].name + ": " + line) + "\n";
    }
  }
  if (const auto lines = factLines(comparison); alone(comparison) && !lines.empty()) {
    text += "\nMachine:\n\n| fact | value |\n| :--- | :--- |\n";
    for (const auto& [fact, value] : lines) text += "| " + markdownText(fact) + " | " + markdownText(value) + " |\n";
  }
  if (const auto facts = shownFacts(comparison); machines.size() > 1 && !facts.empty()) {
    text += "\nMachines (facts in bold differ):\n\n| fact |";
    std::string factRule = "| :--- |";
    for (const NamedResult& machine : machines) {
      text += " " + markdownText(machine.name) + " |";
      factRule += " :--- |";
    }
    text += "\n" + factRule + "\n";
    for (const MachineFact* fact : facts) {
      const std::string name = markdownText(fact->fact);
      text += "| " + (fact->differs ? "**" + name + "**" : name) + " |";
      for (const std::string& value : fact->values) {
        text += " " + markdownText(value) + " |";
      }
      text += "\n";
    }
  }
  if (!comparison.differences.empty()) {
    text += "\nBuilds and settings that differ:\n\n";
    for (const Difference& difference : comparison.differences) {
      text += "- " + markdownText(difference.fact) + ":";
      for (std::size_t m = 0; m < machines.size(); ++m) {
        text += (m == 0 ? " " : ", ") + markdownText(machines[m].name) + " " + markdownText(difference.values[m]);
      }
      text += "\n";
    }
  }
  for (const auto& [title, lines] : {std::pair{"Notes", &comparison.notes}, std::pair{"Warnings", &comparison.warnings}}) {
    if (lines->empty()) {
      continue;
    }
    text += std::string("\n") + title + ":\n\n";
    for (const std::string& line : *lines) {
      text += "- " + markdownText(line) + "\n";
    }
  }
  return text;
}

std::string markdownText(std::string_view text) {
  std::string escaped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': case '`': case '*': case '_': case '|': case '[': case ']': case '~': case '#':
        escaped += '\\';
        escaped += c;
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '\r':
        escaped += "<br>";
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        break;
      case '\n':
        escaped += "<br>";
        break;
      default:
        escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return escaped;
}

}  // namespace plimbench::results
