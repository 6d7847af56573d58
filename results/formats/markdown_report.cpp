// The comparison as Markdown, for posting in an issue or a forum.
#include "results/formats/markdown_report.hpp"

#include <vector>

namespace plimbench::results {
namespace {

// The Markdown mark of a difference that is not clear, and of a median too short to compare.
std::string markdownMarks(const Marks& marks) {
  // Each mark brings its own leading space, so the result can be put straight after a ratio, and
  // both may apply: 1.02 becomes "1.02 ≈ short".
  return std::string(marks.unclear ? " ≈" : "") + (marks.tooShort ? " short" : "");
}

// A table's head and its alignment rule.
std::string tableHead(const std::vector<std::string>& head, const std::vector<bool>& rightAligned) {
  // Both lines are built in one pass, so they have the same number of columns. The names go in as
  // they are, so callers escape them first, and rightAligned needs an entry for each name. The
  // names rank and mean with false and true give "| rank | mean |" over "| :--- | ---: |".
  std::string names = "|";
  std::string rule = "|";
  for (std::size_t c = 0; c < head.size(); ++c) {
    names += " " + head[c] + " |";
    rule += rightAligned[c] ? " ---: |" : " :--- |";
  }
  return names + "\n" + rule + "\n";
}

// A section's heading, and its lines as a list.
std::string heading(const std::string& title) { return "\n" + title + ":\n\n"; }
// The items go in unescaped, since some callers put Markdown of their own in them: text from an
// input must have been through markdownText before. A line break left in an item would end it
// early.
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += "- " + item + "\n";
  return text;
}

// Copies at once, in Markdown; nothing without copies.
std::string throughputMarkdown(const Presentation& shown) {
  if (!shown.throughput) return "";
  const ThroughputTable& throughput = shown.throughput->markdown;
  std::vector<std::string> head;
  for (const std::string& name : throughput.head) head.push_back(markdownText(name));
  // The blank line in front ends the times table; without it Markdown would take this sentence as
  // one more row.
  std::string text = "\nCopies at once: the times above are of one copy.\n\n" + tableHead(head, throughput.rightAligned);
  for (const auto& row : throughput.rows) {
    std::string line = "|";
    for (const std::string& cell : row) line += " " + markdownText(cell) + " |";
    text += line + "\n";
  }
  return text + "\n" + throughput.legend + ".\n";
}

// The verdict and the rankings in Markdown: what the post opens with.
std::string answerMarkdown(const Presentation& shown) {
  std::string text;
  for (const std::string& line : shown.verdict) text += "**" + markdownText(line) + "**\n\n";
  for (const ShownRanking& ranking : shown.rankings) {
    // The columns are rank, machine, one for each order, mean and interval. The rows below must
    // write their cells in this same order and number.
    std::vector<std::string> head{"rank", "machine"};
    std::vector<bool> right{false, false};
    for (const std::int32_t order : ranking.orders) {
      head.push_back(std::to_string(order));
      right.push_back(true);
    }
    head.insert(head.end(), {"mean", "95% interval"});
    right.insert(right.end(), {true, true});
    text += markdownText(ranking.heading) + ":\n\n" + tableHead(head, right);
    for (const ShownStanding& standing : ranking.standings) {
      text += "| " + standing.rank.dashed + " | " + markdownText(standing.machine) + " |";
      // An order without a ratio still gets a cell, with a dash, or the mean would slide under
      // that order's heading.
      for (const auto& ratio : standing.orders) text += " " + (ratio ? ratio->text : std::string("–")) + " |";
      text += " " + standing.mean.value_or("–") + " | " + standing.interval.dashed + " |\n";
    }
    text += "\n";
  }
  return text;
}

// The times table with the legend before it.
std::string timesMarkdown(const Presentation& shown) {
  const auto& machines = shown.machines;
  std::string head = "| order | method |";
  std::string rule = "| ---: | :--- |";
  // Each machine has a median and a spread column, with an interval between them when shown alone;
  // each machine after the first adds a ratio and its interval. Two machines thus give 2 + 2 + 2 +
  // 2 = 8 columns. A change here needs the same change in the row loop below.
  for (std::size_t m = 0; m < machines.size(); ++m) {
    const std::string name = markdownText(machines[m].name);
    head += " " + name + " median | " + (shown.alone ? name + " 95% interval | " : "") + name + " least–most |";
    rule += shown.alone ? " ---: | ---: | ---: |" : " ---: | ---: |";
    if (m > 0) {
      head += " " + name + " ratio | 95% interval |";
      rule += " ---: | ---: |";
    }
  }
  std::string explained = shown.alone ? std::string(aloneLegend) : shown.legend.dashed;
  // The legend follows a full stop here, so its first letter is overwritten with a capital. This
  // replaces the character whatever it was: the legend must not be empty, and must begin with that
  // same letter in lower case.
  explained[0] = shown.alone ? 'M' : 'R';
  std::string text = (shown.alone ? "Machine: " : "Base: ") + markdownText(machines[0].name) + ". " +
                     markdownText(explained) + ".\n\n" + head + "\n" + rule + "\n";
  for (const TimesRow& times : shown.times) {
    std::string row = "| " + std::to_string(times.order) + " | " + times.method + " |";
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const MachineCell& cell = times.machines[m];
      const std::string medianInterval = shown.alone ? " " + markdownText(cell.medianInterval.dashed) + " |" : "";
      std::string spread = cell.spread.dashed;
      // A spread of "10–12" with fewer "3 of 5" gives "10–12 (3 of 5)"; without a spread the
      // parentheses stand alone, with no space before them.
      if (!cell.fewer.empty()) spread += (spread.empty() ? "(" : " (") + cell.fewer + ")";
      // Without a median the machine still fills its cells: a dash and one empty cell, or two when
      // the interval column is there. Its spread and run count are then not shown.
      row += cell.median ? " " + *cell.median + " |" + medianInterval + " " + spread + " |"
                         : " – |" + std::string(shown.alone ? " |" : "") + " |";
      // The base has no ratio columns in the head, so its cells end here.
      if (m == 0) continue;
      const ShownToBase& toBase = cell.toBase;
      row += (toBase.ratio ? " " + toBase.ratio->text + markdownMarks(toBase.marks) : std::string(" –")) + " |" +
             (toBase.interval.dashed.empty() ? "" : " " + toBase.interval.dashed) + " |";
    }
    text += row + "\n";
  }
  return text;
}

// Empty without means, so no heading is left over a missing list. Each mean must have a ratio,
// which is read without a test.
std::string meansMarkdown(const Presentation& shown) {
  if (shown.means.empty()) return "";
  std::vector<std::string> items;
  for (const ShownMean& mean : shown.means) {
    const ShownToBase& toBase = mean.toBase;
    // The words "95% interval" are put in front only where there is an interval; otherwise the
    // parentheses hold the interval's text by itself.
    const std::string interval = (toBase.hasInterval ? "95% interval " : "") + toBase.interval.dashed;
    items.push_back(markdownText(mean.machine) + ", " + mean.method + ": " + toBase.ratio->text +
                    markdownMarks(toBase.marks) + " (" + interval + ") over " + mean.orders);
  }
  return "\nGeometric mean of the ratios over the orders that every machine has, " + shown.meansRule + ":\n\n" +
         listed(items);
}

// Up to three parts, each left out when it has nothing to show: the facts of a machine shown
// alone, a table with a column for each of several machines, and the differences of builds and
// settings as a list.
std::string factsMarkdown(const Presentation& shown) {
  const auto& machines = shown.machines;
  std::string text;
  if (shown.alone && !shown.factLines.empty()) {
    text += heading("Machine") + tableHead({"fact", "value"}, {false, false});
    for (const auto& [fact, value] : shown.factLines) text += "| " + markdownText(fact) + " | " + markdownText(value) + " |\n";
  }
  if (machines.size() > 1 && !shown.facts.empty()) {
    std::vector<std::string> head{"fact"};
    for (const ShownMachine& machine : machines) head.push_back(markdownText(machine.name));
    text += heading("Machines (facts in bold differ)") + tableHead(head, std::vector<bool>(head.size(), false));
    for (const ShownFact& fact : shown.facts) {
      const std::string name = markdownText(fact.fact);
      // The name is escaped before the stars go round it, so these are read as bold while a star
      // in the name is shown as a star.
      text += "| " + (fact.differs ? "**" + name + "**" : name) + " |";
      for (const std::string& value : fact.values) text += " " + markdownText(value) + " |";
      text += "\n";
    }
  }
  if (!shown.differences.empty()) {
    std::vector<std::string> items;
    for (const ShownFact& difference : shown.differences) {
      std::string item = markdownText(difference.fact) + ":";
      for (std::size_t m = 0; m < machines.size(); ++m) {
        // Needs a value for each machine, in the machines' order. The fact compiler with two
        // machines reads "compiler: A gcc, B clang".
        item += (m == 0 ? " " : ", ") + markdownText(machines[m].name) + " " + markdownText(difference.values[m]);
      }
      items.push_back(std::move(item));
    }
    text += heading("Builds and settings that differ") + listed(items);
  }
  return text;
}

}  // namespace

// The parts are joined as they are: those after the times table open with a line break of their
// own, and an absent part is an empty string, so no gap is left for it.
std::string markdownReport(const Presentation& shown) {
  std::string text = answerMarkdown(shown) + timesMarkdown(shown) + throughputMarkdown(shown) + meansMarkdown(shown);
  if (!shown.runLines.empty()) {
    std::vector<std::string> items;
    for (const auto& [m, line] : shown.runLines) items.push_back(markdownText(shown.machines[m].name + ": " + line));
    text += heading("Runs") + listed(items);
  }
  text += factsMarkdown(shown);
  // Pointers are paired with the titles, so the lists are not copied.
  for (const auto& [title, lines] : {std::pair{"Notes", &shown.notes}, std::pair{"Warnings", &shown.warnings}}) {
    if (lines->empty()) continue;
    std::vector<std::string> items;
    for (const std::string& line : *lines) items.push_back(markdownText(line));
    text += heading(title) + listed(items);
  }
  return text;
}

// Escapes in one pass, and must be applied just once to a text: a second pass would escape the
// backslashes of the first and show them. For example a_b becomes a\_b, then a\\\_b.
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
        // A carriage return and line feed together are one line break, so the line feed is
        // skipped.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        break;
      case '\n':
        escaped += "<br>";
        break;
      default:
        // Other control characters, such as a tab, become a space. The cast matters where char is
        // signed: bytes of UTF-8 from 0x80 up would be negative and be blanked too.
        escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return escaped;
}

}  // namespace plimbench::results
