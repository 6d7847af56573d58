// The four ways of writing a comparison.
#include "results/report.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "results/figures.hpp"
#include "results/html_report.hpp"

namespace plimbench::results {
namespace {

using Json = nlohmann::ordered_json;

// A table whose columns are as wide as their widest cell, two blanks apart.
class PLIM_columns {
 public:
  // `rightAligned[i]`: whether column i is aligned to the right.
  explicit PLIM_columns(std::vector<bool> rightAligned) : rightAligned_(std::move(rightAligned)) {}

  // Each row is brought to the number of columns: a short one gains empty cells, and a longer one
  // loses its last cells without a word. text() relies on this when it indexes the widths and
  // alignments by cell.
  void add(std::vector<std::string> row) {
    row.resize(rightAligned_.size());
    rows_.push_back(std::move(row));
  }

  // Works in two passes, as no line can be padded before the widest cell of each column is known.
  // A column holding "9" and "120" gets width 3, so the "9" is written with two blanks before it
  // when right aligned and two after it otherwise.
  std::string text() const {
    std::vector<std::size_t> widths(rightAligned_.size(), 0);
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        // Width is counted in bytes. The separators and marks that textReport puts in its cells
        // are ASCII, so for them a byte is a column of the terminal.
        widths[c] = std::max(widths[c], row[c].size());
      }
    }
    std::string text;
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        // The subtraction cannot go below zero: the first pass took the maximum over every row,
        // this one included.
        const std::string padding(widths[c] - row[c].size(), ' ');
        line += (c == 0 ? "" : "  ") + (rightAligned_[c] ? padding + row[c] : row[c] + padding);
      }
      // Removes the blanks left by padded or empty last cells. For a line of blanks alone the
      // search gives npos, and npos + 1 wraps to 0, so the whole line is erased and an empty one
      // is written.
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    return text;
  }

 private:
  std::vector<bool> rightAligned_;
  std::vector<std::vector<std::string>> rows_;
};

// Gives the bare numbers without a unit: 120 and 135 with ".." between them become "120..135".
std::string spreadText(const PLIM_summary& summary, const char* between) {
  return std::to_string(summary.least) + between + std::to_string(summary.most);
}

// The spread of a cell in the text table: nothing for a single run, and the count where the
// machine has fewer times there than runs (runs that ended before that order).
std::string spreadCell(const PLIM_summary& summary, std::size_t runs, const char* between) {
  // With 5 runs, 3 times from 120 to 135 give "120..135 (3 of 5)", and a single time gives "(1 of
  // 5)" without a spread. A cell with as many times as runs carries no count.
  std::string text = summary.count > 1 ? spreadText(summary, between) : "";
  if (summary.count < runs) {
    text += (text.empty() ? "" : " ") + std::string("(") + std::to_string(summary.count) + " of " + std::to_string(runs) + ")";
  }
  return text;
}

std::string intervalText(const PLIM_ratio& ratio, const char* between) {
  return ratio.interval ? ratioText(ratio.interval->low) + between + ratioText(ratio.interval->high) : "";
}

// A ratio without an interval is not marked as unclear; its empty interval cell is what shows that
// nothing is known of its precision.
bool unclear(const PLIM_ratio& ratio) { return ratio.interval && ratio.interval->holdsOne(); }

// Needs at least one machine, as the first is the base and is read without a check. The summaries
// and ratios of a cell and the values of a difference are indexed by the machine's place in
// `machines`. Sections with nothing to say are left out, heading included.
std::string textReport(const PLIM_comparison& comparison) {
  const auto& machines = comparison.machines;
  std::string text;
  for (std::size_t m = 0; m < machines.size(); ++m) {
    text += std::string(m == 0 ? "base   " : "other  ") + machines[m].name + ": " + runsText(machines[m].result.runs.size()) +
            " (" + machines[m].source + ")\n";
  }
  text += "\n";

  // One flag per column: four for the order, the method and the base, then five for each other
  // machine, so nine for two machines. The heading and the rows below must keep to this count,
  // because add() cuts a row to the number of flags and a column added without one would vanish.
  std::vector<bool> right{true, false, true, true};
  for (std::size_t m = 1; m < machines.size(); ++m) {
    right.insert(right.end(), {true, true, true, true, false});
  }
  PLIM_columns table(right);
  std::vector<std::string> head{"order", "method", machines[0].name, "least..most"};
  for (std::size_t m = 1; m < machines.size(); ++m) {
    head.insert(head.end(), {machines[m].name, "least..most", "ratio", "95% interval", ""});
  }
  table.add(head);
  for (const PLIM_compared_cell& cell : comparison.cells) {
    std::vector<std::string> row{std::to_string(cell.order), std::string(methodName(cell.method))};
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const auto& summary = cell.summaries[m];
      // A machine without times at this order still gets its cells, a dash and an empty one, so
      // that the cells of later machines stay under their own headings.
      row.push_back(summary ? milliseconds(summary->median) + " ms" : "-");
      row.push_back(summary ? spreadCell(*summary, machines[m].result.runs.size(), "..") : "");
      // The base has no ratio columns, so its part of the row ends after two cells, as in the
      // heading.
      if (m == 0) {
        continue;
      }
      const auto& ratio = cell.ratios[m];
      row.push_back(ratio ? ratioText(ratio->value) + "x" : "-");
      row.push_back(ratio ? intervalText(*ratio, "..") : "");
      // The mark has a column of its own, so it does not push the right-aligned ratios out of
      // line.
      row.push_back(ratio && unclear(*ratio) ? "~" : "");
    }
    table.add(row);
  }
  text += table.text();
  // A machine alone (plimbench-record's summary) has no ratio to explain.
  if (machines.size() > 1) {
    text += "\nratio: the other machine's median over the base's (below 1 is faster); ~: its 95% interval holds 1, no clear difference\n";
  }

  if (!comparison.means.empty()) {
    text += "\nGeometric mean of the ratios over the orders both machines have:\n";
    PLIM_columns means({false, false, true, true, false, false});
    for (const PLIM_mean_ratio& mean : comparison.means) {
      // The indent is part of the first cell, as the table class has none. `mean.machine` is an
      // index into `machines`, not a name.
      means.add({"  " + machines[mean.machine].name, std::string(methodName(mean.method)), ratioText(mean.ratio.value) + "x",
                 intervalText(mean.ratio, ".."), unclear(mean.ratio) ? "~" : "",
                 std::to_string(mean.orders) + (mean.orders == 1 ? " order" : " orders")});
    }
    text += means.text();
  }
  if (!comparison.differences.empty()) {
    text += "\nBuilds and settings that differ:\n";
    PLIM_columns differences({false, false});
    for (const PLIM_difference& difference : comparison.differences) {
      std::string values;
      for (std::size_t m = 0; m < machines.size(); ++m) {
        // All machines' values share one cell, as "a: x; b: y", so two columns are enough for
        // however many machines there are.
        values += (m == 0 ? "" : "; ") + machines[m].name + ": " + difference.values[m];
      }
      differences.add({"  " + difference.fact, values});
    }
    text += differences.text();
  }
  if (!comparison.notes.empty()) {
    text += "\nNotes:\n";
    for (const std::string& note : comparison.notes) {
      text += "  " + note + "\n";
    }
  }
  if (!comparison.warnings.empty()) {
    text += "\nWarnings:\n";
    for (const std::string& warning : comparison.warnings) {
      text += "  " + warning + "\n";
    }
  }
  return text;
}

// A CSV field, quoted where it holds a separator, a quote or a line end.
std::string csvField(const std::string& text) {
  // A field with none of these characters is written as it stands, so ordinary names stay
  // unquoted.
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside the field is doubled: a "b" is written as "a ""b""".
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

// Every order at which any machine measured `method`, ascending.
std::vector<const PLIM_compared_cell*> cellsOf(const PLIM_comparison& comparison, PLIM_method method) {
  // The pointers lead into comparison.cells and hold only while the comparison lives unchanged.
  // Nothing is sorted here: the ascending order is that of the cells themselves.
  std::vector<const PLIM_compared_cell*> cells;
  for (const PLIM_compared_cell& cell : comparison.cells) {
    if (cell.method == method) {
      cells.push_back(&cell);
    }
  }
  return cells;
}

// Rows go by machine, then method, then order, so the points of one machine and method stand
// together. Each row must have the ten fields of the heading, whatever is absent.
std::string csvReport(const PLIM_comparison& comparison) {
  std::string text = "machine,method,order,runs,median_ms,min_ms,max_ms,ratio,ratio_low,ratio_high\n";
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    for (const PLIM_method method : methods) {
      for (const PLIM_compared_cell* cell : cellsOf(comparison, method)) {
        const auto& summary = cell->summaries[m];
        const auto& ratio = cell->ratios[m];
        text += csvField(comparison.machines[m].name) + "," + std::string(methodName(method)) + "," +
                std::to_string(cell->order) + "," + std::to_string(summary ? summary->count : 0) + ",";
        // Two commas stand for three empty fields, median, least and most: the comma before them
        // is already written and the one after them comes with the ratio.
        text += summary ? milliseconds(summary->median) + "," + std::to_string(summary->least) + "," +
                              std::to_string(summary->most)
                        : std::string(",,");
        // Each of the three ratio fields brings its comma even when it is empty. A ratio without
        // an interval is thus followed by two empty fields, and a row without a ratio ends in
        // three commas.
        text += "," + (ratio ? exactRatio(ratio->value) : "");
        text += "," + (ratio && ratio->interval ? exactRatio(ratio->interval->low) : "");
        text += "," + (ratio && ratio->interval ? exactRatio(ratio->interval->high) : "") + "\n";
      }
    }
  }
  return text;
}

// Text for a Markdown table cell: a bar would end the cell.
std::string markdownCell(const std::string& text) {
  std::string cell;
  for (const char c : text) {
    // The name a|b becomes a\|b; every other character is passed through unchanged.
    cell += c == '|' ? std::string("\\|") : std::string(1, c);
  }
  return cell;
}

std::string markdownReport(const PLIM_comparison& comparison) {
  const auto& machines = comparison.machines;
  std::string text;
  std::string head = "| order | method |";
  std::string rule = "| ---: | :--- |";
  for (std::size_t m = 0; m < machines.size(); ++m) {
    const std::string name = markdownCell(machines[m].name);
    // Heading and rule grow together in this loop, since Markdown takes the lines for a table only
    // where both have the same number of cells. The base adds two cells, each other machine four.
    head += " " + name + " median | " + name + " least–most |";
    rule += " ---: | ---: |";
    if (m > 0) {
      head += " " + name + " ratio | 95% interval |";
      rule += " ---: | ---: |";
    }
  }
  text += "Base: " + markdownCell(machines[0].name) + ". Ratio: the other machine's median over the base's (below 1 is "
          "faster); ≈: its 95% interval holds 1, no clear difference.\n\n";
  text += head + "\n" + rule + "\n";
  for (const PLIM_compared_cell& cell : comparison.cells) {
    std::string row = "| " + std::to_string(cell.order) + " | " + std::string(methodName(cell.method)) + " |";
    for (std::size_t m = 0; m < machines.size(); ++m) {
      const auto& summary = cell.summaries[m];
      // Either branch writes exactly two cells, the median and the spread, so a machine without
      // times does not shift the ones after it.
      row += summary ? " " + milliseconds(summary->median) + " ms | " +
                           spreadCell(*summary, machines[m].result.runs.size(), "–") + " |"
                     : " – | |";
      if (m == 0) {
        continue;
      }
      const auto& ratio = cell.ratios[m];
      // The mark of an unclear ratio shares the ratio's cell here, so a ratio takes two cells
      // where the text table uses three.
      row += ratio ? " " + ratioText(ratio->value) + (unclear(*ratio) ? " ≈" : "") + " | " + intervalText(*ratio, "–") + " |"
                   : " – | |";
    }
    text += row + "\n";
  }
  if (!comparison.means.empty()) {
    text += "\nGeometric mean of the ratios over the orders both machines have:\n\n";
    for (const PLIM_mean_ratio& mean : comparison.means) {
      text += "- " + markdownCell(machines[mean.machine].name) + ", " + std::string(methodName(mean.method)) + ": " +
              ratioText(mean.ratio.value) + (unclear(mean.ratio) ? " ≈" : "") +
              (mean.ratio.interval ? " (95% interval " + intervalText(mean.ratio, "–") + ")" : "") + " over " +
              std::to_string(mean.orders) + (mean.orders == 1 ? " order\n" : " orders\n");
    }
  }
  if (!comparison.differences.empty()) {
    text += "\nBuilds and settings that differ:\n\n";
    for (const PLIM_difference& difference : comparison.differences) {
      text += "- " + difference.fact + ":";
      for (std::size_t m = 0; m < machines.size(); ++m) {
        text += (m == 0 ? " " : ", ") + markdownCell(machines[m].name) + " `" + difference.values[m] + "`";
      }
      text += "\n";
    }
  }
  // The pairs hold pointers, so one loop serves both lists without copying them.
  for (const auto& [title, lines] : {std::pair{"Notes", &comparison.notes}, std::pair{"Warnings", &comparison.warnings}}) {
    if (lines->empty()) {
      continue;
    }
    text += std::string("\n") + title + ":\n\n";
    for (const std::string& line : *lines) {
      text += "- " + line + "\n";
    }
  }
  return text;
}

// All four keys are written whatever is absent, with null in place of a value, so a reader can
// count on them. Without an interval `no_clear_difference` is null and not false, as false would
// claim a clear difference.
Json ratioJson(const std::optional<PLIM_ratio>& ratio) {
  const bool interval = ratio && ratio->interval;
  return Json{{"ratio", ratio ? Json(ratio->value) : Json(nullptr)},
              {"ratio_low", interval ? Json(ratio->interval->low) : Json(nullptr)},
              {"ratio_high", interval ? Json(ratio->interval->high) : Json(nullptr)},
              {"no_clear_difference", interval ? Json(ratio->interval->holdsOne()) : Json(nullptr)}};
}

std::string jsonReport(const PLIM_comparison& comparison) {
  const auto& machines = comparison.machines;
  Json inputs = Json::array();
  for (const PLIM_named_result& machine : machines) {
    inputs.push_back(Json{{"name", machine.name}, {"source", machine.source}, {"runs", machine.result.runs.size()}});
  }
  // The rows come in the same sequence as those of the CSV, including those with 0 runs and null
  // times for a machine that did not reach the order.
  Json rows = Json::array();
  for (std::size_t m = 0; m < machines.size(); ++m) {
    for (const PLIM_method method : methods) {
      for (const PLIM_compared_cell* cell : cellsOf(comparison, method)) {
        const auto& summary = cell->summaries[m];
        Json row{{"machine", machines[m].name},
                 {"method", methodName(method)},
                 {"order", cell->order},
                 {"runs", summary ? summary->count : 0},
                 {"median_ms", summary ? Json(summary->median) : Json(nullptr)},
                 {"min_ms", summary ? Json(summary->least) : Json(nullptr)},
                 {"max_ms", summary ? Json(summary->most) : Json(nullptr)}};
        // Adds the ratio's keys after the times, as the ordered JSON type keeps the order of
        // insertion.
        row.update(ratioJson(cell->ratios[m]));
        rows.push_back(std::move(row));
      }
    }
  }
  Json means = Json::array();
  for (const PLIM_mean_ratio& mean : comparison.means) {
    Json entry{{"machine", machines[mean.machine].name}, {"method", methodName(mean.method)}, {"orders", mean.orders}};
    entry.update(ratioJson(mean.ratio));
    means.push_back(std::move(entry));
  }
  Json differences = Json::array();
  for (const PLIM_difference& difference : comparison.differences) {
    // `values` is an array without names: its entries follow the order of the report's `machines`.
    differences.push_back(Json{{"fact", difference.fact}, {"values", difference.values}});
  }
  const Json report{{"format", "plimbench-comparison"},
                    {"version", 1},
                    {"base", machines[0].name},
                    {"machines", std::move(inputs)},
                    {"rows", std::move(rows)},
                    {"geometric_means", std::move(means)},
                    {"differences", std::move(differences)},
                    {"notes", comparison.notes},
                    {"warnings", comparison.warnings}};
  // Indents by two blanks and leaves non-ASCII text as UTF-8. Bytes that are not valid UTF-8,
  // which a name or warning may hold, are written as the replacement character; by default the
  // library would throw and no report would come out.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

// The match is exact, case included: "JSON" or "md" gives nullopt, which the caller has to handle.
std::optional<PLIM_format> formatNamed(std::string_view name) {
  if (name == "text") return PLIM_format::text;
  if (name == "csv") return PLIM_format::csv;
  if (name == "markdown") return PLIM_format::markdown;
  if (name == "json") return PLIM_format::json;
  if (name == "html") return PLIM_format::html;
  return std::nullopt;
}

std::string writeReport(const PLIM_comparison& comparison, PLIM_format format) {
  switch (format) {
    case PLIM_format::text:
      return textReport(comparison);
    case PLIM_format::csv:
      return csvReport(comparison);
    case PLIM_format::markdown:
      return markdownReport(comparison);
    case PLIM_format::json:
      return jsonReport(comparison);
    case PLIM_format::html: {
      // The charts have to be drawn before the page is written, because writePage is given the
      // page that drawPageCharts has worked on.
      PLIM_page page;
      drawPageCharts(comparison, page);
      return writePage(comparison, page);
    }
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so a
  // compiler that checks switches can point out a new format without a case.
  return textReport(comparison);
}

}  // namespace plimbench::results
