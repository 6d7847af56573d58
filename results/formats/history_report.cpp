// A machine's history as text, JSON, a chart and a page.
#include "results/formats/history_report.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "results/comparison/presentation.hpp"
#include "results/formats/report.hpp"

namespace plimbench::results {
namespace {

using Json = nlohmann::ordered_json;

// Renders one machine's recordings over time, compared with the first of them, as terminal text,
// JSON, a gnuplot script and an HTML page. Small lookups find a recording's mean and step, and
// trendRows turns them into a table of text cells that the text and the page share, so both show
// the same figures. For a page with a chart, drawHistoryChart has to run before historyPage: it
// stores the picture, or the reason there is none, in the Page that historyPage then reads. A
// history needs at least one recording, since the first is read without a check.
const std::string& historyMachine(const History& history) { return history.comparison.machines.front().result.machine.name; }

// Recording m's geometric mean against the first for `method`; the first is 1 without interval.
std::optional<Ratio> recordingMean(const History& history, std::size_t m, Method method) {
  if (m == 0) return Ratio{1, std::nullopt, {}};
  for (const MeanRatio& mean : history.comparison.means) {
    if (mean.machine == m && mean.method == method) return mean.ratio;
  }
  // No mean is known for this recording and method; callers show that as a dash, a null or a gap
  // in the chart's line.
  return std::nullopt;
}

// The result points into series.steps, so it holds only as long as the series stays unchanged;
// null means that no step begins at recording m.
const Step* stepStartingAt(const MethodHistory& series, std::size_t m) {
  for (const Step& step : series.steps) {
    if (step.at == m) return &step;
  }
  return nullptr;
}

// The method's verdict lines: each step's sentence, or why there is none.
std::vector<std::string> stepLines(const History& history, const MethodHistory& series) {
  const std::string name(methodName(series.method));
  // This case comes first because a series without usable orders has nothing to judge, and an
  // empty list of steps would otherwise read as a finding that nothing changed.
  if (series.orders.empty()) {
    return {name + ": no step can be told: no order that every recording has with medians of " + milliseconds(shortMs) +
            " ms or more"};
  }
  if (series.steps.empty()) {
    return {name + ": no step over the " + std::to_string(history.comparison.machines.size()) +
            " recordings (geometric mean over " + ordersWords(series.orders) + ")"};
  }
  std::vector<std::string> lines;
  for (const Step& step : series.steps) lines.push_back(name + ": " + step.sentence);
  return lines;
}

// Gives a cell such as "120 ms (118..123)", without the brackets where the median has no interval,
// and a dash where recording m has no summary for the cell.
std::string trendCell(const ComparedCell& cell, std::size_t m) {
  if (!cell.summaries[m]) return "-";
  std::string text = milliseconds(cell.summaries[m]->median) + " ms";
  // The list of intervals may be shorter than the list of summaries, so the index is checked
  // before it is used.
  if (m < cell.medianIntervals.size() && cell.medianIntervals[m]) {
    text += " (" + milliseconds(cell.medianIntervals[m]->low) + ".." + milliseconds(cell.medianIntervals[m]->high) + ")";
  }
  return text;
}

// One method's trend as rows of text cells: the head, then a row per recording.
std::vector<std::vector<std::string>> trendRows(const History& history, const MethodHistory& series, const char* between) {
  const Comparison& comparison = history.comparison;
  // The place of these five columns matters: trendText and historyPage choose the alignment by
  // column number. The last, without a heading, marks the recordings where a step starts, and the
  // orders follow from index 5 on.
  std::vector<std::string> head{"recorded", "runs", "mean", "95% interval", ""};
  std::vector<const ComparedCell*> cells;
  for (const ComparedCell& cell : comparison.cells) {
    if (cell.method != series.method) continue;
    // The same list of cells fills the rows below, so each median lands under the heading of its
    // own order.
    cells.push_back(&cell);
    head.push_back(std::to_string(cell.order));
  }
  std::vector<std::vector<std::string>> rows{head};
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    // Without usable orders even the first recording shows a dash; recordingMean alone would
    // report 1 for it.
    const std::optional<Ratio> mean = series.orders.empty() ? std::nullopt : recordingMean(history, m, series.method);
    std::vector<std::string> row{comparison.machines[m].name, std::to_string(comparison.runs[m].counted),
                                 mean ? ratioText(*mean) + "x" : "-",
                                 mean && mean->interval ? intervalText(*mean, between) : "", stepStartingAt(series, m) ? "step" : ""};
    for (const ComparedCell* cell : cells) row.push_back(trendCell(*cell, m));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Pads by the width shown on screen rather than by bytes, so names with multibyte characters still
// line up. Text wider than the column is kept whole, and the comparison keeps the unsigned
// subtraction from wrapping round.
std::string paddedCell(const std::string& text, std::size_t width, bool right) {
  const std::size_t shown = displayWidth(text);
  const std::string room(width > shown ? width - shown : 0, ' ');
  return right ? room + text : text + room;
}

std::string trendText(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Grows the list to the longest row seen so far, with new columns starting at width 0.
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], displayWidth(row[c]));
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    // Runs, mean and the medians (columns 1, 2 and from 5 on) are set to the right; the date, the
    // interval and the step mark to the left.
    for (std::size_t c = 0; c < row.size(); ++c) line += (c == 0 ? "" : "  ") + paddedCell(row[c], widths[c], c == 1 || c == 2 || c > 4);
    // Drops the padding at the end of the line. For a line of blanks the search returns npos, and
    // npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

// Text from a file for a terminal: a control character shows as a blank.
std::string terminalText(std::string text) {
  for (char& c : text) {
    // Where char is signed, the bytes of a multibyte UTF-8 character are negative and would pass
    // as below 0x20; the cast keeps them from being blanked.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return text;
}

// Takes the first and last entries of dates as the ends of the span, so the list must not be
// empty.
std::string historyHeadline(const History& history) {
  return "History of " + historyMachine(history) + ": " + std::to_string(history.comparison.machines.size()) +
         " recordings, " + history.dates.front() + " to " + history.dates.back();
}

// Inside gnuplot's single quotes a quote is written twice, and a line end would cut the command
// off, so it becomes a blank.
std::string gnuplotText(const std::string& text) {
  std::string result = "'";
  for (const char c : text) result += c == '\'' ? std::string("''") : c == '\n' || c == '\r' ? std::string(" ") : std::string(1, c);
  return result + "'";
}

// Ten significant digits keep the plotted positions finer than the two or more decimals of the
// tables.
std::string figureText(double value) { return printed("%.10g", value); }

// Picked by the number of series drawn so far, so a method that is left out does not use up a
// colour.
constexpr const char* methodColours[] = {"#0072B2", "#D55E00"};

}  // namespace

std::string historyText(const History& history) {
  const Comparison& comparison = history.comparison;
  std::string text = terminalText(historyHeadline(history)) + "\n";
  for (const MethodHistory& series : history.methods) {
    // The line end is added after the cleaning, which would otherwise turn it into a blank.
    for (const std::string& line : stepLines(history, series)) text += terminalText(line) + "\n";
  }
  for (const MethodHistory& series : history.methods) {
    text += "\n" + std::string(methodName(series.method)) +
            (series.orders.empty() ? std::string(": each median with its 95% interval")
                                   : ": each recording's geometric mean over " + ordersWords(series.orders) +
                                         " against the first, and each median with its 95% interval") +
            ":\n";
    auto rows = trendRows(history, series, "..");
    // The cells are cleaned before trendText measures and joins them; cleaning the finished table
    // would blank its line ends too.
    for (auto& row : rows) {
      for (std::string& cell : row) cell = terminalText(cell);
    }
    text += trendText(rows);
  }
  text += "\nrecordings:\n";
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    text += terminalText("  " + comparison.machines[m].name + ": " + runsText(comparison.runs[m]) + " (" +
                  comparison.machines[m].source + ")") +
            "\n";
  }
  // Notes and warnings share one loop, and an empty list leaves out its heading as well.
  for (const auto& [title, lines] : {std::pair{"Notes", &comparison.notes}, std::pair{"Warnings", &comparison.warnings}}) {
    if (lines->empty()) continue;
    text += std::string("\n") + title + ":\n";
    for (const std::string& line : *lines) text += terminalText("  " + line) + "\n";
  }
  return text;
}

// Writes the figures unrounded, unlike the text and the page, and gives a missing one as null, so
// every trend entry and cell has the same members.
std::string historyJson(const History& history) {
  const Comparison& comparison = history.comparison;
  Json recordings = Json::array();
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    recordings.push_back(Json{{"recorded_at", comparison.machines[m].name},
                              {"source", comparison.machines[m].source},
                              {"runs", comparison.runs[m].runs},
                              {"counted_runs", comparison.runs[m].counted}});
  }
  Json methodsJson = Json::array();
  for (const MethodHistory& series : history.methods) {
    Json trend = Json::array();
    for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
      // As in the table, a series without usable orders has no mean, not even the 1 of the first
      // recording.
      const std::optional<Ratio> mean = series.orders.empty() ? std::nullopt : recordingMean(history, m, series.method);
      Json cells = Json::array();
      for (const ComparedCell& cell : comparison.cells) {
        if (cell.method != series.method) continue;
        const auto& summary = cell.summaries[m];
        // The conditional yields a temporary optional, which the reference keeps alive until the
        // end of the loop body.
        const auto& interval = m < cell.medianIntervals.size() ? cell.medianIntervals[m] : std::nullopt;
        cells.push_back(Json{{"order", cell.order},
                             {"median_ms", summary ? Json(summary->median) : Json(nullptr)},
                             {"median_low_ms", interval ? Json(interval->low) : Json(nullptr)},
                             {"median_high_ms", interval ? Json(interval->high) : Json(nullptr)}});
      }
      trend.push_back(Json{{"recorded_at", comparison.machines[m].name},
                           {"level_ms", m < series.levels.size() ? Json(series.levels[m]) : Json(nullptr)},
                           {"mean_ratio", mean ? Json(mean->value) : Json(nullptr)},
                           {"mean_ratio_low", mean && mean->interval ? Json(mean->interval->low) : Json(nullptr)},
                           {"mean_ratio_high", mean && mean->interval ? Json(mean->interval->high) : Json(nullptr)},
                           {"cells", std::move(cells)}});
    }
    Json steps = Json::array();
    for (const Step& step : series.steps) {
      // This index counts from 0, as the recordings array does, while the chart places the same
      // recording at step.at + 1.
      steps.push_back(Json{{"recording", step.at},
                           {"recorded_at", comparison.machines[step.at].name},
                           {"ratio", step.ratio.value},
                           {"ratio_low", step.ratio.interval ? Json(step.ratio.interval->low) : Json(nullptr)},
                           {"ratio_high", step.ratio.interval ? Json(step.ratio.interval->high) : Json(nullptr)},
                           {"changes", step.changes},
                           {"sentence", std::string(methodName(series.method)) + ": " + step.sentence}});
    }
    methodsJson.push_back(Json{{"method", methodName(series.method)},
                               {"orders", series.orders},
                               {"trend", std::move(trend)},
                               {"steps", std::move(steps)}});
  }
  const Json report{{"format", "plimbench-history"},
                    {"version", 1},
                    {"machine", historyMachine(history)},
                    {"recordings", std::move(recordings)},
                    {"methods", std::move(methodsJson)},
                    {"notes", comparison.notes},
                    {"warnings", comparison.warnings}};
  // Names and notes may hold bytes that are not valid UTF-8; the replace handler substitutes them
  // instead of throwing.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Collects the data blocks and the plot command per method first, because the axis ranges and
// ticks depend on the least and greatest interval ends seen on the way. Throws Refused when no
// method has orders to average over.
Chart historyChartScript(const History& history, Picture picture) {
  const std::size_t count = history.comparison.machines.size();
  std::string blocks;
  std::string plot;
  // Both bounds start at 1, so the line at ratio 1 always lies inside the vertical range.
  double least = 1;
  double most = 1;
  std::size_t drawn = 0;
  for (const MethodHistory& series : history.methods) {
    if (series.orders.empty()) continue;
    std::string lines;
    for (std::size_t m = 0; m < count; ++m) {
      const std::optional<Ratio> mean = recordingMean(history, m, series.method);
      // A log scale has no place for zero or less. The blank line makes gnuplot break the
      // connecting line here rather than bridge the missing recording.
      if (!mean || mean->value <= 0) {
        lines += "\n";
        continue;
      }
      // Without an interval both ends fall on the value, so the bar shrinks to the point; this is
      // the case for the first recording.
      const double low = mean->interval ? mean->interval->low : mean->value;
      const double high = mean->interval ? mean->interval->high : mean->value;
      least = std::min(least, low);
      most = std::max(most, high);
      // The columns are position, ratio, low and high, as the using 1:2:3:4 below reads them, with
      // positions counted from 1.
      lines += figureText(static_cast<double>(m + 1)) + " " + figureText(mean->value) + " " + figureText(low) + " " + figureText(high) + "\n";
    }
    const std::string block = "$M" + std::to_string(drawn + 1);
    blocks += block + " << EOD\n" + lines + "EOD\n";
    // The first series opens the plot command and later ones continue it after a comma and a
    // backslash, so that all share one picture.
    plot += std::string(drawn == 0 ? "plot " : ", \\\n     ") + block + " using 1:2:3:4 with yerrorlines linewidth 2 linecolor rgb \"" +
            methodColours[drawn % 2] + "\" pointtype 7 title " + gnuplotText(std::string(methodName(series.method)));
    ++drawn;
  }
  if (drawn == 0) throw Refused("no geometric mean of the recordings to draw");
  const std::string terminal = picture == Picture::png ? "set terminal pngcairo size 800,500 noenhanced font \",11\"\n"
                                                       : "set terminal svg size 800,500 noenhanced font \",13\" background rgb \"white\"\n";
  std::string tics;
  // Labels thin out as recordings grow: 5 give every date, 30 give every second one. The lower
  // bound of 1 matters below 12 recordings, where a stride of 0 would never end the loop.
  const std::size_t every = std::max<std::size_t>(1, count / 12);
  for (std::size_t m = 0; m < count; m += every) {
    tics += std::string(tics.empty() ? "" : ", ") + gnuplotText(history.dates[m]) + " " + std::to_string(m + 1);
  }
  // Ticks at round ratios, few enough to read: a log scale over so small a range labels only 1.
  std::string yTics;
  // Takes the finest spacing that needs at most ten steps. For ratios from 0.95 to 1.1 the range
  // is about 0.905 to 1.155: 0.01 needs 26 steps and 0.02 needs 13, but 0.05 runs from 18 to 24,
  // giving ticks from 0.90 to 1.20.
  for (const double apart : {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0}) {
    const double first = std::floor(least / 1.05 / apart);
    const double last = std::ceil(most * 1.05 / apart);
    if (last - first > 10) continue;
    // Starts at 1 at the lowest because a tick at 0 cannot stand on a log scale.
    for (double tick = std::max(first, 1.0); tick <= last; ++tick) {
      yTics += std::string(yTics.empty() ? "" : ", ") + "\"" + printed("%.2f", tick * apart) + "\" " + figureText(tick * apart);
    }
    break;
  }
  // If no spacing fitted, the ticks are left to gnuplot. The ranges leave a margin: half a
  // position on either side, so five recordings span 0.5 to 5.5, and a factor of 1.05 above and
  // below.
  std::string script = terminal + (yTics.empty() ? "" : "set ytics (" + yTics + ")\n") + "set title " + gnuplotText("history of " + historyMachine(history)) + "\n" +
                       "set ylabel 'geometric mean against the first (log scale), bar: 95% interval'\n" +
                       "set logscale y\nset grid ytics\nset pointsize 1.2\nset errorbars 1.5\nset key top left\n" +
                       "set xrange [0.5:" + figureText(static_cast<double>(count) + 0.5) + "]\n" +
                       "set yrange [" + figureText(least / 1.05) + ":" + figureText(most * 1.05) + "]\n" + "set xtics (" + tics +
                       ") rotate by -45\n" + "set arrow from graph 0, first 1 to graph 1, first 1 nohead dashtype 2 linecolor rgb \"#57606a\"\n";
  for (const MethodHistory& series : history.methods) {
    for (const Step& step : series.steps) {
      // Recording step.at is drawn at step.at + 1, so this line falls halfway between it and the
      // one before: for step.at 3 the point is at 4 and the line at 3.5.
      script += "set arrow from " + figureText(static_cast<double>(step.at) + 0.5) + ", graph 0 to " +
                figureText(static_cast<double>(step.at) + 0.5) + ", graph 1 nohead dashtype 3 linecolor rgb \"#D55E00\"\n";
    }
  }
  // The order counts: the data blocks must exist before plot names them, and the settings must be
  // made before plot draws.
  return Chart{blocks + script + plot + "\n", {}};
}

// Builds a page that carries its own styles and picture. Text that comes from the history or the
// Page is escaped on its way in, while the chart's SVG goes in as markup.
std::string historyPage(const History& history, const Page& page) {
  const Comparison& comparison = history.comparison;
  const std::string title = page.title.empty() ? "plimbench: history of " + historyMachine(history) : page.title;
  std::string text = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                     htmlEscaped(title) +
                     "</title>\n<style>\nbody { font: 15px/1.45 system-ui, sans-serif; margin: 0 auto; padding: 1rem; max-width: 76rem; }\n"
                     ".scroll { overflow-x: auto; }\ntable { border-collapse: collapse; font-variant-numeric: tabular-nums; }\n"
                     "th, td { border: 1px solid #d0d7de; padding: .2rem .5rem; }\nth { background: #f6f8fa; text-align: left; }\n"
                     "td.n { text-align: right; white-space: nowrap; }\ntr.step td { background: #fff4d6; }\n"
                     "figure svg { width: 100%; max-width: 800px; height: auto; }\n.soft { color: #57606a; }\n</style>\n</head>\n<body>\n";
  text += "<h1>" + htmlEscaped(title) + "</h1>\n<p>" + htmlEscaped(historyHeadline(history)) + "</p>\n<ul class=\"verdict\">\n";
  for (const MethodHistory& series : history.methods) {
    for (const std::string& line : stepLines(history, series)) text += "<li>" + htmlEscaped(line) + "</li>\n";
  }
  text += "</ul>\n";
  // Only the first chart is shown; with none, the failures below say why.
  if (!page.charts.empty()) {
    text += "<figure>" + inlineSvg(page.charts.front().svg, "history-") + "<figcaption>" +
            htmlEscaped(page.charts.front().caption) + "</figcaption></figure>\n";
  }
  for (const ChartFailure& failure : page.chartFailures) text += "<p class=\"soft\">No chart: " + htmlEscaped(failure.why) + "</p>\n";
  for (const MethodHistory& series : history.methods) {
    text += "<h2>" + std::string(methodName(series.method)) + "</h2>\n<div class=\"scroll\"><table>\n";
    const auto rows = trendRows(history, series, "..");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // Row 0 is the head, so row r belongs to recording r - 1; without the check for r > 0 the
      // subtraction would wrap round.
      const bool step = r > 0 && stepStartingAt(series, r - 1) != nullptr;
      text += step ? "<tr class=\"step\">" : "<tr>";
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        // Only the date and the step mark are set to the left here; the interval goes to the right
        // with the numbers, unlike in the terminal table.
        text += r == 0 ? "<th>" + htmlEscaped(rows[r][c]) + "</th>"
                       : std::string(c == 0 || c == 4 ? "<td>" : "<td class=\"n\">") + htmlEscaped(rows[r][c]) + "</td>";
      }
      text += "</tr>\n";
    }
    text += "</table></div>\n";
  }
  for (const auto& [title, lines] : {std::pair{"Notes", &comparison.notes}, std::pair{"Warnings", &comparison.warnings}}) {
    if (lines->empty()) continue;
    text += "<h2>" + std::string(title) + "</h2>\n<ul>\n";
    for (const std::string& line : *lines) text += "<li>" + htmlEscaped(line) + "</li>\n";
    text += "</ul>\n";
  }
  if (!page.version.empty()) text += "<p class=\"soft\">Page made by plimbench " + htmlEscaped(page.version) + ".</p>\n";
  return text + "</body>\n</html>\n";
}

// Adds exactly one entry to the page whenever it returns: a picture to charts, or a reason to
// chartFailures. A history that cannot be drawn therefore still gives a page with its tables.
void drawHistoryChart(const History& history, Page& page, const std::function<Drawing(const std::string&)>& draw) {
  Chart chart;
  try {
    // Asks for SVG because historyPage places the picture directly in the HTML.
    chart = historyChartScript(history, Picture::svg);
  } catch (const Refused& refused) {
    page.chartFailures.push_back({"the trend chart", refused.what()});
    return;
  }
  const Drawing drawing = draw(chart.script);
  // A failure to draw is reported in the same way as a refused script, and the picture is then not
  // used.
  if (drawing.failure) {
    page.chartFailures.push_back({"the trend chart", *drawing.failure});
    return;
  }
  page.charts.push_back(PageChart{"Each recording's geometric mean against the first on a log scale, with a bar over its 95% "
                                  "interval; a dotted line before each step.",
                                  drawing.picture});
}

}  // namespace plimbench::results
