// The four ways of writing a comparison. Each writes what the comparison decided; text from the
// inputs is escaped here, once per format.
#include "results/formats/report.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "results/formats/csv_field.hpp"
#include "results/formats/html_report.hpp"

namespace plimbench::results {
namespace {

using Json = nlohmann::ordered_json;

std::string exactNumber(double value) { return printed("%.10g", value); }

// The next code point of UTF-8 `text` from `at`, which it moves past; a byte that starts no
// well-formed sequence is taken alone, as nullopt.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5U) == 0x6 ? 2 : (lead >> 4U) == 0xE ? 3 : (lead >> 3U) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return std::nullopt;
  }
  char32_t point = length == 1 ? lead : lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next >> 6U) != 0x2) {
      ++at;
      return std::nullopt;
    }
    point = (point << 6U) | (next & 0x3FU);
  }
  at += length;
  return point;
}

bool within(char32_t point, const std::pair<char32_t, char32_t>* ranges, std::size_t count) {
  return std::any_of(ranges, ranges + count, [point](const auto& range) { return range.first <= point && point <= range.second; });
}

// Columns of one code point, as terminals count them (the East Asian wide and fullwidth ranges,
// combining marks and zero-width characters).
std::size_t codePointWidth(char32_t point) {
  static constexpr std::pair<char32_t, char32_t> none[] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x1AB0, 0x1AFF},
      {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
      {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF}};
  static constexpr std::pair<char32_t, char32_t> wide[] = {
      {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x2E80, 0x303E},
      {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
      {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
  if (point < 0x20 || (point >= 0x7F && point < 0xA0) || within(point, none, std::size(none))) {
    return 0;
  }
  return within(point, wide, std::size(wide)) ? 2 : 1;
}

// Text from an input for a terminal table: a line break or other control character would break
// the table, so each shows as a blank.
std::string plainText(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    plain += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  return plain;
}

// A table whose columns are as wide as their widest cell on a terminal, two blanks apart.
class Columns {
 public:
  // `rightAligned[i]`: whether column i is aligned to the right.
  explicit Columns(std::vector<bool> rightAligned) : rightAligned_(std::move(rightAligned)) {}

  void add(std::vector<std::string> row) {
    row.resize(rightAligned_.size());
    for (std::string& cell : row) {
      cell = plainText(cell);
    }
    rows_.push_back(std::move(row));
  }

  std::string text() const {
    std::vector<std::size_t> widths(rightAligned_.size(), 0);
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        widths[c] = std::max(widths[c], displayWidth(row[c]));
      }
    }
    std::string text;
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        const std::string padding(widths[c] - displayWidth(row[c]), ' ');
        line += (c == 0 ? "" : "  ") + (rightAligned_[c] ? padding + row[c] : row[c] + padding);
      }
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    return text;
  }

 private:
  std::vector<bool> rightAligned_;
  std::vector<std::vector<std::string>> rows_;
};


// The widest a text report's lines are, at any number of machines.
constexpr std::size_t textWidth = 100;
// Names in the ranking's rows are cut to this many columns, so that its orders keep their room.
constexpr std::size_t rankedNameWidth = 24;

// `line` broken at blanks into lines of at most textWidth columns (a word longer than that
// stands alone), the lines after the first indented by `indent` blanks.
std::string wrapped(const std::string& line, std::size_t indent) {
  std::string text;
  std::string current;
  std::size_t width = 0;
  bool lineStart = true;
  for (std::size_t from = 0; from <= line.size();) {
    std::size_t to = line.find(' ', from);
    if (to == std::string::npos) to = line.size();
    const std::string word = line.substr(from, to - from);
    const std::size_t wordWidth = displayWidth(word);
    if (!lineStart && width + 1 + wordWidth > textWidth) {
      text += current + "\n";
      current = std::string(indent, ' ');
      width = indent;
      lineStart = true;
    }
    if (!lineStart) {
      current += ' ';
      ++width;
    }
    current += word;
    width += wordWidth;
    lineStart = false;
    from = to + 1;
  }
  return text + current + "\n";
}

// `text` cut to `columns` on a terminal, "..." in place of its middle, so that names that differ
// at their end stay apart.
std::string cutText(const std::string& text, std::size_t columns) {
  if (displayWidth(text) <= columns) return text;
  std::vector<std::pair<std::string, std::size_t>> points;  // each code point's bytes and columns
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> point = nextCodePoint(text, at);
    points.emplace_back(text.substr(start, at - start), point ? codePointWidth(*point) : 1);
  }
  const std::size_t room = columns - 3;
  std::string head;
  std::size_t width = 0;
  std::size_t first = 0;
  for (; first < points.size() && width + points[first].second <= (room + 1) / 2; ++first) {
    head += points[first].first;
    width += points[first].second;
  }
  std::string tail;
  for (std::size_t last = points.size(); last > first && width + points[last - 1].second <= room; --last) {
    tail = points[last - 1].first + tail;
    width += points[last - 1].second;
  }
  return head + "..." + tail;
}

std::size_t widestLine(const std::string& text) {
  std::size_t widest = 0;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    widest = std::max(widest, displayWidth(std::string_view(text).substr(from, to - from)));
    from = to + 1;
  }
  return widest;
}

std::string rankingHead(const Comparison& comparison, const MethodRanking& ranking) {
  const std::string reference = comparison.machines[ranking.reference].name;
  return "Ranking, " + std::string(methodName(ranking.method)) + ": each machine's median over " + reference + "'s (" +
         "the " + referenceWord(ranking) + ") per order, and their geometric mean over " +
         (ranking.orders.size() == 1 ? "order " : "orders ") + ordersText(ranking.orders) +
         "; machines that share a rank cannot be told apart";
}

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
    text += "\n" + wrapped(plainText(rankingHead(comparison, ranking)) + ":", 2) + rankingTable(comparison, ranking, many);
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
  for (std::size_t m = 1; m < machines.size(); ++m) {
    right.insert(right.end(), {true, true, true, true, false});
  }
  Columns table(right);
  std::vector<std::string> head{"order", "method", machines[0].name, "least..most"};
  for (std::size_t m = 1; m < machines.size(); ++m) {
    head.insert(head.end(), {machines[m].name, "least..most", "ratio", "95% interval", ""});
  }
  table.add(head);
  for (const ComparedCell& cell : comparison.cells) {
    std::vector<std::string> row{std::to_string(cell.order), std::string(methodName(cell.method))};
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const auto& summary = cell.summaries[m];
      row.push_back(summary ? milliseconds(summary->median) + " ms" : "-");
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

// Every order at which any machine measured `method`, ascending.
std::vector<const ComparedCell*> cellsOf(const Comparison& comparison, Method method) {
  std::vector<const ComparedCell*> cells;
  for (const ComparedCell& cell : comparison.cells) {
    if (cell.method == method) {
      cells.push_back(&cell);
    }
  }
  return cells;
}

// The machine's runs as CSV fields and JSON members: the failed runs and the medians of the
// resource figures, empty or null where not recorded.
struct ResourceField {
  const char* name;
  std::optional<double> (*read)(const ResourceMedians&);
};
constexpr ResourceField resourceFields[] = {
    {"wall_s", [](const ResourceMedians& r) -> std::optional<double> { return r.wallSeconds; }},
    {"user_s", [](const ResourceMedians& r) -> std::optional<double> { return r.userSeconds; }},
    {"system_s", [](const ResourceMedians& r) -> std::optional<double> { return r.systemSeconds; }},
    {"peak_rss_bytes", [](const ResourceMedians& r) -> std::optional<double> { return r.peakResidentBytes; }},
    {"minor_faults", [](const ResourceMedians& r) -> std::optional<double> { return r.minorFaults; }},
    {"major_faults", [](const ResourceMedians& r) -> std::optional<double> { return r.majorFaults; }},
    {"voluntary_switches", [](const ResourceMedians& r) -> std::optional<double> { return r.voluntarySwitches; }},
    {"involuntary_switches", [](const ResourceMedians& r) -> std::optional<double> { return r.involuntarySwitches; }},
    {"steal_share", [](const ResourceMedians& r) -> std::optional<double> { return r.stealShare; }},
    {"cpu_share", [](const ResourceMedians& r) -> std::optional<double> { return r.cpuShare; }},
    {"system_share", [](const ResourceMedians& r) -> std::optional<double> { return r.systemShare; }},
};

// The facts in their fixed order, as CSV columns and JSON members stay put.
std::vector<const MachineFact*> factsInPlace(const Comparison& comparison) {
  std::vector<const MachineFact*> facts;
  for (const MachineFact& fact : comparison.facts) {
    facts.push_back(&fact);
  }
  std::sort(facts.begin(), facts.end(), [](const auto* a, const auto* b) { return a->place < b->place; });
  return facts;
}

// The machine's place in the method's ranking as CSV fields, empty without a ranking.
std::string rankingFields(const Comparison& comparison, const Answer& answer, std::size_t m, Method method) {
  for (const MethodRanking& ranking : answer.rankings) {
    if (ranking.method != method) continue;
    for (const Standing& standing : ranking.standings) {
      if (standing.machine != m) continue;
      const bool ranked = standing.groupFirst > 0;
      return "," + (ranked ? rankText(standing) : "") + "," + (ranked ? std::to_string(standing.groupFirst) : "") + "," +
             (ranked ? std::to_string(standing.groupLast) : "") + "," +
             (standing.ratio ? exactRatio(*standing.ratio) : "") + "," +
             (standing.interval ? exactRatio(standing.interval->low) : "") + "," +
             (standing.interval ? exactRatio(standing.interval->high) : "") + "," +
             csvField(comparison.machines[ranking.reference].name);
    }
  }
  return ",,,,,,,";
}

std::string csvReport(const Comparison& comparison) {
  std::string text = "machine,method,order,runs,median_ms,min_ms,max_ms,ratio,ratio_low,ratio_high,of_runs,clear,too_short,"
                     "no_interval,failed_runs";
  for (const ResourceField& field : resourceFields) {
    text += std::string(",") + field.name;
  }
  const std::vector<const MachineFact*> facts = factsInPlace(comparison);
  for (const MachineFact* fact : facts) {
    text += "," + fact->key;
  }
  text += ",rank,rank_first,rank_last,ranked_mean,ranked_mean_low,ranked_mean_high,ranked_to\n";
  const Answer& answer = comparison.answer;
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    const MachineRuns& runs = comparison.runs[m];
    std::string machine = "," + std::to_string(runs.failed.size());
    for (const ResourceField& field : resourceFields) {
      const auto value = runs.resources ? field.read(*runs.resources) : std::nullopt;
      machine += "," + (value ? exactNumber(*value) : "");
    }
    for (const MachineFact* fact : facts) {
      machine += "," + csvField(fact->exact[m].value_or(""));
    }
    for (const Method method : methods) {
      for (const ComparedCell* cell : cellsOf(comparison, method)) {
        const auto& summary = cell->summaries[m];
        const auto& ratio = cell->ratios[m];
        const Verdict& verdict = cell->verdicts[m];
        const bool interval = ratio && ratio->interval;
        text += csvField(comparison.machines[m].name) + "," + std::string(methodName(method)) + "," +
                std::to_string(cell->order) + "," + std::to_string(verdict.runs) + ",";
        text += summary ? milliseconds(summary->median) + "," + std::to_string(summary->least) + "," +
                              std::to_string(summary->most)
                        : std::string(",,");
        text += "," + (ratio ? exactRatio(*ratio) : "");
        text += "," + (interval ? exactRatio(ratio->interval->low, ratioDecimals(*ratio, 4)) : "");
        text += "," + (interval ? exactRatio(ratio->interval->high, ratioDecimals(*ratio, 4)) : "");
        text += "," + std::to_string(runs.runs);
        text += "," + std::string(interval ? (verdict.clear ? "true" : "false") : "");
        text += "," + std::string(m > 0 && ratio ? (verdict.tooShort ? "true" : "false") : "");
        text += "," + csvField(m > 0 ? gapText(verdict) : "");
        text += machine + rankingFields(comparison, answer, m, method) + "\n";
      }
    }
  }
  return text;
}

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
    text += markdownText(rankingHead(comparison, ranking)) + ":\n\n| rank | machine |";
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

std::string markdownReport(const Comparison& comparison) {
  const auto& machines = comparison.machines;
  std::string text = answerMarkdown(comparison, comparison.answer);
  std::string head = "| order | method |";
  std::string rule = "| ---: | :--- |";
  for (std::size_t m = 0; m < machines.size(); ++m) {
    const std::string name = markdownText(machines[m].name);
    head += " " + name + " median | " + name + " least–most |";
    rule += " ---: | ---: |";
    if (m > 0) {
      head += " " + name + " ratio | 95% interval |";
      rule += " ---: | ---: |";
    }
  }
  if (machines.size() == 1) {
    text += "Machine: " + markdownText(machines[0].name) + ".\n\n";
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
      row += summary ? " " + milliseconds(summary->median) + " ms | " + spreadCell(*summary, cell.verdicts[m], comparison.runs[m].runs, "–") + " |"
                     : " – | |";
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

Json ratioJson(const std::optional<Ratio>& ratio, const Verdict& verdict, bool base) {
  const bool interval = ratio && ratio->interval;
  const std::string gap = gapText(verdict);
  return Json{{"ratio", ratio ? Json(ratio->value) : Json(nullptr)},
              {"ratio_low", interval ? Json(ratio->interval->low) : Json(nullptr)},
              {"ratio_high", interval ? Json(ratio->interval->high) : Json(nullptr)},
              {"no_clear_difference", interval ? Json(!verdict.clear) : Json(nullptr)},
              {"clear", interval ? Json(verdict.clear) : Json(nullptr)},
              {"too_short", !base && ratio ? Json(verdict.tooShort) : Json(nullptr)},
              {"no_interval", !base && !interval && !gap.empty() ? Json(gap) : Json(nullptr)}};
}

Json factJson(const MachineFact& fact, std::size_t m) {
  const auto& value = fact.exact[m];
  if (!value) {
    return nullptr;
  }
  if (fact.boolean) {
    return *value == "true";
  }
  if (fact.numeric) {
    return Json::parse(*value, nullptr, false);
  }
  return *value;
}

Json machineJson(const Comparison& comparison, std::size_t m) {
  const NamedResult& machine = comparison.machines[m];
  const MachineRuns& runs = comparison.runs[m];
  Json failed = Json::array();
  for (const FailedRun& run : runs.failed) {
    failed.push_back(Json{{"run", run.run}, {"copy", run.copy}, {"reason", run.reason}});
  }
  Json resources = nullptr;
  if (runs.resources) {
    resources = Json{{"runs", runs.resources->runs}};
    for (const ResourceField& field : resourceFields) {
      const auto value = field.read(*runs.resources);
      resources[field.name] = value ? Json(*value) : Json(nullptr);
    }
  }
  Json facts = Json::object();
  for (const MachineFact* fact : factsInPlace(comparison)) {
    facts[fact->key] = factJson(*fact, m);
  }
  return Json{{"name", machine.name},         {"recorded_name", machine.result.machine.name},
              {"source", machine.source},     {"runs", runs.runs},
              {"counted_runs", runs.counted}, {"copies", runs.copies},
              {"failed_runs", std::move(failed)}, {"resources", std::move(resources)},
              {"facts", std::move(facts)}};
}

// Copies at once: each machine's throughput, and each other's over the base's, which goes the
// other way from a ratio of times; empty without copies.
Json throughputJson(const Comparison& comparison) {
  Json throughput = Json::array();
  for (std::size_t m = 0; m < comparison.machines.size() && copiesAtOnce(comparison); ++m) {
    for (const ComparedThroughput& compared : comparison.throughput) {
      if (!compared.throughputs[m]) continue;
      const Throughput& cell = *compared.throughputs[m];
      Json row{{"machine", comparison.machines[m].name}, {"method", methodName(cell.method)}, {"order", cell.order},
               {"copies", cell.copies}, {"runs", cell.slowest.size()}, {"copy_median_ms", cell.copyTime.median},
               {"passes_per_hour", cell.passesPerHour ? Json(*cell.passesPerHour) : Json(nullptr)}};
      Json ratio = ratioJson(compared.ratios[m], compared.verdicts[m], m == 0);
      row.update(Json{{"throughput_ratio", ratio["ratio"]},
                      {"throughput_ratio_low", ratio["ratio_low"]},
                      {"throughput_ratio_high", ratio["ratio_high"]},
                      {"no_clear_difference", ratio["no_clear_difference"]},
                      {"clear", ratio["clear"]},
                      {"too_short", ratio["too_short"]},
                      {"no_interval", ratio["no_interval"]},
                      {"copy_time_ratio", compared.copySlowdowns[m] ? Json(*compared.copySlowdowns[m]) : Json(nullptr)}});
      throughput.push_back(std::move(row));
    }
  }
  return throughput;
}

std::string jsonReport(const Comparison& comparison) {
  const auto& machines = comparison.machines;
  Json inputs = Json::array();
  for (std::size_t m = 0; m < machines.size(); ++m) {
    inputs.push_back(machineJson(comparison, m));
  }
  Json rows = Json::array();
  for (std::size_t m = 0; m < machines.size(); ++m) {
    for (const Method method : methods) {
      for (const ComparedCell* cell : cellsOf(comparison, method)) {
        const auto& summary = cell->summaries[m];
        Json row{{"machine", machines[m].name},
                 {"method", methodName(method)},
                 {"order", cell->order},
                 {"runs", cell->verdicts[m].runs},
                 {"of_runs", comparison.runs[m].runs},
                 {"median_ms", summary ? Json(summary->median) : Json(nullptr)},
                 {"min_ms", summary ? Json(summary->least) : Json(nullptr)},
                 {"max_ms", summary ? Json(summary->most) : Json(nullptr)}};
        row.update(ratioJson(cell->ratios[m], cell->verdicts[m], m == 0));
        rows.push_back(std::move(row));
      }
    }
  }
  Json means = Json::array();
  for (const MeanRatio& mean : comparison.means) {
    Json entry{{"machine", machines[mean.machine].name}, {"method", methodName(mean.method)}, {"orders", mean.orders}};
    entry.update(ratioJson(mean.ratio, mean.verdict, false));
    entry.erase("too_short");
    means.push_back(std::move(entry));
  }
  Json differences = Json::array();
  for (const Difference& difference : comparison.differences) {
    differences.push_back(Json{{"fact", difference.fact}, {"values", difference.values}});
  }
  const Answer& answer = comparison.answer;
  Json verdicts = Json::array();
  for (const VerdictLine& line : answer.lines) {
    const auto mean = std::find_if(comparison.means.begin(), comparison.means.end(), [&](const MeanRatio& m) {
      return m.machine == line.machine && m.method == line.method;
    });
    Json entry{{"machine", machines[line.machine].name}, {"method", methodName(line.method)}, {"sentence", line.sentence}};
    if (mean != comparison.means.end()) {
      // A direction only where the difference is clear.
      entry["faster"] = mean->verdict.clear ? Json(mean->ratio.value < 1) : Json(nullptr);
      entry.update(ratioJson(mean->ratio, mean->verdict, false));
      entry.erase("too_short");
      entry["orders"] = mean->orders;
    }
    verdicts.push_back(std::move(entry));
  }
  Json rankings = Json::array();
  for (const MethodRanking& ranking : answer.rankings) {
    Json standings = Json::array();
    for (const Standing& standing : ranking.standings) {
      Json orderRatios = Json::array();
      for (const auto& ratio : standing.orderRatios) orderRatios.push_back(ratio ? Json(*ratio) : Json(nullptr));
      standings.push_back(Json{{"machine", machines[standing.machine].name},
                               {"rank", rankText(standing)},
                               {"rank_first", standing.groupFirst == 0 ? Json(nullptr) : Json(standing.groupFirst)},
                               {"rank_last", standing.groupLast == 0 ? Json(nullptr) : Json(standing.groupLast)},
                               {"ratio", standing.ratio ? Json(*standing.ratio) : Json(nullptr)},
                               {"ratio_low", standing.interval ? Json(standing.interval->low) : Json(nullptr)},
                               {"ratio_high", standing.interval ? Json(standing.interval->high) : Json(nullptr)},
                               {"order_ratios", std::move(orderRatios)}});
    }
    rankings.push_back(Json{{"method", methodName(ranking.method)},
                            {"reference", machines[ranking.reference].name},
                            {"reference_is", ranking.toFastest ? "fastest" : "base"},
                            {"orders", ranking.orders},
                            {"machines", std::move(standings)}});
  }
  const Json report{{"format", "plimbench-comparison"},
                    {"version", 2},
                    {"summary", Json{{"verdict", answer.verdict}, {"verdicts", std::move(verdicts)}}},
                    {"ranking", std::move(rankings)},
                    {"base", machines[0].name},
                    {"machines", std::move(inputs)},
                    {"rows", std::move(rows)},
                    {"geometric_means", std::move(means)},
                    {"differences", std::move(differences)},
                    {"throughput", throughputJson(comparison)},
                    {"notes", comparison.notes},
                    {"warnings", comparison.warnings}};
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> point = nextCodePoint(text, at);
    width += point ? codePointWidth(*point) : 1;
  }
  return width;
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

std::optional<Format> formatNamed(std::string_view name) {
  if (name == "text") return Format::text;
  if (name == "csv") return Format::csv;
  if (name == "markdown") return Format::markdown;
  if (name == "json") return Format::json;
  if (name == "html") return Format::html;
  return std::nullopt;
}

std::string writeReport(const Comparison& comparison, Format format) {
  switch (format) {
    case Format::text:
      return textReport(comparison);
    case Format::csv:
      return csvReport(comparison);
    case Format::markdown:
      return markdownReport(comparison);
    case Format::json:
      return jsonReport(comparison);
    case Format::html:
      // The page without its charts: the companion programs draw them (see the page pipeline).
      return writePage(comparison, Page{});
  }
  return textReport(comparison);
}

}  // namespace plimbench::results
