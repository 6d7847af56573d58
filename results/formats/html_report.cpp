// The comparison page: HTML5 with its style inline, written from the one comparison.
#include "results/formats/html_report.hpp"

#include <algorithm>
#include <set>

#include "results/formats/chart.hpp"
#include "results/formats/report.hpp"

namespace plimbench::results {
namespace {

// An element with escaped text: `tag` may carry attributes ("td class=\"n\"").
std::string element(std::string_view tag, std::string_view text) {
  // The element's name ends at the first space, so "td class=\"n\"" opens with its class and
  // closes as a plain td; without a space `find` gives npos and the whole tag is the name.
  const std::string_view name = tag.substr(0, tag.find(' '));
  // The tag goes out as it stands and only the text is escaped, so markup that is already built
  // has to be joined on outside this function, or its tags would show up as words.
  return "<" + std::string(tag) + ">" + htmlEscaped(text) + "</" + std::string(name) + ">";
}

// The class names below are written out again in the functions that build the markup, so a rename
// has to be made in both. The sheet has no url() and no @import, which keeps the page
// self-contained.
constexpr const char* style = R"(
:root { color-scheme: light; --line: #d0d7de; --soft: #57606a; --mark: #fff4d6; }
body { font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", sans-serif;
  color: #1f2328; background: #fff; margin: 0 auto; padding: 1rem; max-width: 76rem; }
h1 { font-size: 1.5rem; margin: 0 0 .25rem; overflow-wrap: anywhere; }
h2 { font-size: 1.15rem; margin: 1.75rem 0 .5rem; border-bottom: 1px solid var(--line); }
p, li { overflow-wrap: anywhere; }
.soft { color: var(--soft); }
.scroll { overflow-x: auto; max-width: 100%; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { border: 1px solid var(--line); padding: .2rem .5rem; vertical-align: top; }
th { background: #f6f8fa; text-align: left; }
td.n { text-align: right; white-space: nowrap; }
td.note, li.note { color: #7a4a00; }
tr.differs td, tr.differs th { background: var(--mark); }
.clear { font-weight: 600; }
.unclear { color: var(--soft); }
figure { margin: 1rem 0; }
figure svg { width: 100%; max-width: 800px; height: auto; display: block; }
figcaption { color: var(--soft); font-size: .9rem; }
.nochart { border: 1px dashed var(--line); padding: .75rem; }
.verdict { font-size: 1.05rem; margin: .5rem 0 1rem; padding: .5rem .75rem; border-left: 4px solid #0072B2; background: #f6f8fa; }
.verdict p { margin: .2rem 0; }
.pair { display: flex; flex-wrap: wrap; gap: 0 1.5rem; align-items: flex-start; margin: 1rem 0; }
.pair > * { min-width: 0; margin: 0; flex: 1 1 24rem; }
.pair > figure { flex: 0 1 520px; }
.tall { max-height: 26rem; overflow: auto; }
.tall thead th { position: sticky; top: 0; }
table.ranking td { white-space: nowrap; }
details summary { cursor: pointer; }
td details ul { margin: .25rem 0; padding-left: 1.25rem; min-width: 20rem; max-width: 60rem; white-space: normal; }
@media (max-width: 600px) { body { padding: .5rem; font-size: 14px; } th, td { padding: .15rem .35rem; } }
@media print {
  body { max-width: none; padding: 0; font-size: 10pt; }
  .scroll, .tall { overflow: visible; max-height: none; }
  .tall thead th { position: static; }
  table, figure, tr { break-inside: avoid; }
  tr.differs td, tr.differs th, th { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// Leaves the body open: writePage adds the content and closes body and html at its end.
std::string headOf(const std::string& title, const std::string& version) {
  std::string head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  head += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  if (!version.empty()) {
    head += "<meta name=\"generator\" content=\"plimbench " + htmlEscaped(version) + "\">\n";
  }
  // The style goes in unescaped because browsers read no entities inside a style element.
  return head + element("title", title) + "\n<style>" + style + "</style>\n</head>\n<body>\n";
}

// The recordings as a table to scan: name, runs, date, CPU and how many warnings, the warnings
// themselves with the failed runs and what the runs took folded under each, open on a click.
std::string recordingsOf(const Presentation& shown) {
  std::string text = "<h2 id=\"recordings\">Recordings</h2>\n<div class=\"scroll\"><table id=\"recordings-table\">\n"
                     "<thead><tr><th>machine</th><th>runs</th><th>recorded</th><th>CPU</th><th>file</th><th>warnings</th>"
                     "</tr></thead>\n<tbody>\n";
  // Counted by index because the position matters: the first machine is the base that the others
  // are compared to.
  for (std::size_t m = 0; m < shown.machines.size(); ++m) {
    const ShownMachine& machine = shown.machines[m];
    const std::size_t warnings = machine.warnings.size();
    std::string folded;
    // A machine with neither run lines nor warnings gets a plain "none", as a fold would open on
    // an empty list.
    if (!machine.runLines.empty() || warnings > 0) {
      // The summary tells the warnings before a click: 0 gives "none; the runs", 1 gives "1
      // warning", 3 gives "3 warnings".
      folded = "<details><summary>" + (warnings == 0 ? std::string("none; the runs") : std::to_string(warnings) +
                                                                                       (warnings == 1 ? " warning" : " warnings")) +
               "</summary><ul>";
      for (const std::string& line : machine.runLines) folded += element("li", line);
      for (const std::string& warning : machine.warnings) folded += element("li class=\"note\"", warning);
      folded += "</ul></details>";
    } else {
      folded = "none";
    }
    // The word "base" appears only from two machines on, since a single recording is compared to
    // nothing. `folded` is already markup with its lines escaped, so it is joined on directly and
    // not passed through element().
    text += "<tr><td>" + std::string(m == 0 && shown.machines.size() > 1 ? "base " : "") + element("strong", machine.name) +
            "</td>" + element("td", machine.runs) + element("td", machine.recordedAt) + element("td", machine.cpu) +
            element("td class=\"soft\"", machine.source) + "<td" + (warnings > 0 ? " class=\"note\"" : "") + ">" + folded +
            "</td></tr>\n";
  }
  return text + "</tbody></table></div>\n";
}

// The verdict, the page's first block.
std::string verdictBlock(const Presentation& shown) {
  // Without a verdict the section is left out whole, so that its coloured box does not stand empty
  // under the title.
  if (shown.verdict.empty()) return "";
  std::string text = "<section class=\"verdict\" id=\"verdict\">\n";
  for (const std::string& line : shown.verdict) text += element("p", line) + "\n";
  return text + "</section>\n";
}

// A ratio's cell, its exact value in the title.
std::string ratioCell(const std::optional<ShownRatio>& ratio, const char* unit) {
  // A missing ratio still gives one cell, with a dash, so the columns after it stay in place. The
  // unit is "x" in the comparison and the means, and empty in the ranking.
  return ratio ? "<td class=\"n\" title=\"" + ratio->exact + "\">" + ratio->text + unit + "</td>" : "<td class=\"n\">-</td>";
}

// Each method's ranking: its chart where gnuplot drew one, and its figures.
std::string rankingsOf(const Presentation& shown, const Page& page) {
  if (shown.rankings.empty()) return "";
  std::string text = "<h2 id=\"ranking\">Ranking</h2>\n";
  // A ranking and its chart are paired by position alone, so `page.rankingCharts` has to keep the
  // order of `shown.rankings`. It may be shorter: the rankings past its end show their table
  // without a figure.
  for (std::size_t r = 0; r < shown.rankings.size(); ++r) {
    const ShownRanking& ranking = shown.rankings[r];
    // The chart beside its table, each in a box that scrolls on its own, so that however many
    // machines there are the first screen shows both; on a narrow screen they stack.
    text += "<div class=\"pair\">";
    if (r < page.rankingCharts.size()) {
      // Pictures drawn by one program tend to reuse the same ids, and within one page a reference
      // would find the first of them. The prefix keeps them apart: an id "a" in the first ranking
      // becomes "ranking1-a", which also differs from the "chart1-" of chartsOf.
      const std::string svg = inlineSvg(page.rankingCharts[r].svg, "ranking" + std::to_string(r + 1) + "-");
      // The text is empty both where no picture was drawn and where inlineSvg refused it; the
      // table then fills the pair alone. The reasons for failed drawings are listed by chartsOf.
      if (!svg.empty()) {
        text += "<figure class=\"ranking\"><div class=\"tall\">" + svg + "</div>\n" +
                element("figcaption", page.rankingCharts[r].caption) + "</figure>\n";
      }
    }
    const std::string method(methodName(ranking.method));
    text += "<div class=\"scroll tall\"><table class=\"ranking\" id=\"ranking-" + method + "\">\n" +
            element("caption", ranking.caption) + "<thead><tr><th>rank</th><th>machine</th>";
    for (const std::int32_t order : ranking.orders) text += element("th", std::to_string(order));
    text += "<th>mean</th><th>95% interval</th></tr></thead>\n<tbody>\n";
    for (const ShownStanding& standing : ranking.standings) {
      text += "<tr>" + element("td", standing.rank.dashed) + element("td", standing.machine);
      // One cell per entry, under the headings made from `ranking.orders`: the two lists need the
      // same length and order, or the mean and the interval slide under the wrong heading.
      for (const auto& ratio : standing.orders) text += ratioCell(ratio, "");
      text += "<td class=\"n\">" + standing.mean.value_or("-") + "</td>";
      text += element("td class=\"n\"", standing.interval.text) + "</tr>\n";
    }
    text += "</tbody></table></div></div>\n";
  }
  return text;
}

// The runs of a cell: "5", or "3 of 5" marked where runs failed or did not reach the order.
std::string countCell(const MachineCell& cell) {
  return cell.fewer.empty() ? "<td class=\"n\">" + std::to_string(cell.times) + "</td>"
                            : "<td class=\"n note\" title=\"runs that failed or did not reach this order do not count\">" +
                                  cell.fewer + "</td>";
}

// The ratio, its interval or the reason for none, and the marks: clear, ~ (no clear
// difference), short (a median too short to compare to 1%).
std::string ratioCells(const ShownToBase& figure) {
  // Each way through here writes exactly three cells, for the headings ratio, 95% interval and
  // mark in tableOf and meansOf. A change to the number has to be made in those heads too, and in
  // the colspan of tableOf.
  const std::optional<ShownRatio>& ratio = figure.ratio;
  if (!ratio) {
    return "<td class=\"n\">-</td>" + element("td class=\"note\"", figure.gap) + "<td></td>";
  }
  std::string cells = ratioCell(ratio, "x");
  if (figure.hasInterval) {
    cells += "<td class=\"n\" title=\"" + figure.exactInterval + "\">" + figure.interval.text + "</td>";
  } else {
    cells += element("td class=\"note\"", figure.gap);
  }
  std::string marks;
  // Clear or ~ is a judgement by the interval, so a ratio without one gets neither mark. It can
  // still be marked short.
  if (figure.hasInterval) {
    marks += figure.clear ? "<span class=\"clear\">clear</span>" : "<span class=\"unclear\">~</span>";
  }
  if (figure.marks.tooShort) {
    // The space is put in only after an earlier mark: "clear short", but "short" alone.
    marks += std::string(marks.empty() ? "" : " ") + "<span class=\"note\" title=\"a median under " +
             milliseconds(shortMs) + " ms\">short</span>";
  }
  return cells + "<td>" + marks + "</td>";
}

std::string tableOf(const Presentation& shown) {
  const auto& machines = shown.machines;
  std::string head = "<tr><th rowspan=\"2\">order</th><th rowspan=\"2\">method</th>";
  std::string sub = "<tr>";
  for (std::size_t m = 0; m < machines.size(); ++m) {
    // The colspan has to equal the headings that `sub` gets for the machine: 3 for the base, 4
    // where it stands alone with its interval, 6 for the others (3 of their own and 3 against the
    // base). Three machines make 2 + 3 + 6 + 6 = 17 columns. The 4 is counted for the first
    // machine only, so `alone` has to mean a single machine.
    head += "<th colspan=\"" + std::string(m == 0 ? (shown.alone ? "4" : "3") : "6") + "\">" + htmlEscaped(machines[m].name) + "</th>";
    sub += shown.alone ? "<th>median</th><th>95% interval</th><th>least..most</th><th>runs</th>"
                       : "<th>median</th><th>least..most</th><th>runs</th>";
    if (m > 0) {
      sub += "<th>ratio</th><th>95% interval</th><th>mark</th>";
    }
  }
  std::string text = "<div class=\"scroll\"><table id=\"cells\">\n<thead>" + head + "</tr>\n" + sub + "</tr></thead>\n<tbody>\n";
  for (const TimesRow& row : shown.times) {
    text += "<tr><td class=\"n\">" + std::to_string(row.order) + "</td><td>" + row.method + "</td>";
    for (std::size_t m = 0; m < machines.size(); ++m) {
      // The cells are found by the machine's position, so a row needs one for each machine, in the
      // order of the heads, even where nothing was measured.
      const MachineCell& cell = row.machines[m];
      // Stays empty in a comparison, where joining it on below adds no cell; the column exists
      // only for a machine alone.
      std::string interval;
      if (shown.alone) {
        // Where the interval is not known its text is set as a note, left-aligned and coloured,
        // instead of as a number.
        interval = std::string("<td class=\"") + (cell.medianIntervalKnown ? "n" : "note") + "\">" +
                   htmlEscaped(cell.medianInterval.text) + "</td>";
      }
      // Without a median the same number of cells is written, a dash, the interval if alone, an
      // empty spread and 0 runs, so the ratio cells that follow stay under their headings.
      text += cell.median ? "<td class=\"n\">" + *cell.median + "</td>" + interval + "<td class=\"n\">" + cell.spread.text +
                                "</td>" + countCell(cell)
                          : "<td class=\"n\">-</td>" + interval + "<td></td><td class=\"n\">0</td>";
      if (m > 0) {
        text += ratioCells(cell.toBase);
      }
    }
    text += "</tr>\n";
  }
  text += "</tbody></table></div>\n";
  if (shown.alone) {
    text += "<p class=\"soft\">" + htmlEscaped(aloneLegend) + ".</p>\n";
  }
  if (machines.size() > 1) {
    text += "<p class=\"soft\">" + shown.pageLegend + ".</p>\n";
  }
  return text;
}

std::string meansOf(const Presentation& shown) {
  // No means, no section: the heading and the rule would otherwise stand over an empty table.
  if (shown.means.empty()) {
    return "";
  }
  std::string text = "<h2 id=\"means\">Geometric means of the ratios</h2>\n"
                     "<p class=\"soft\">Over the orders that every machine has, " + shown.meansRule + ".</p>\n"
                     "<div class=\"scroll\"><table>\n"
                     "<thead><tr><th>machine</th><th>method</th><th>ratio</th><th>95% interval</th><th>mark</th>"
                     "<th>over</th></tr></thead>\n<tbody>\n";
  // The figures go through the same ratioCells as the comparison table, so the marks mean the same
  // in both.
  for (const ShownMean& mean : shown.means) {
    text += "<tr>" + element("td", mean.machine) + element("td", mean.method) +
            ratioCells(mean.toBase) + element("td", mean.orders) + "</tr>\n";
  }
  return text + "</tbody></table></div>\n";
}

// Copies at once: the throughput table as the text writes it, with its labels and legend.
std::string throughputOf(const Presentation& shown) {
  if (!shown.throughput) return "";
  const ThroughputTable& table = shown.throughput->text;
  std::string text = "<h2 id=\"throughput\">Copies at once</h2>\n<p class=\"soft\">The times above are of one copy.</p>\n"
                     "<div class=\"scroll\"><table id=\"throughput-table\">\n<thead><tr>";
  for (const std::string& head : table.head) text += element("th", head);
  text += "</tr></thead>\n<tbody>\n";
  for (const auto& row : table.rows) {
    text += "<tr>";
    // The alignment is kept per column, not per cell, so `rightAligned` needs an entry for each
    // column that a row reaches.
    for (std::size_t c = 0; c < row.size(); ++c) text += element(table.rightAligned[c] ? "td class=\"n\"" : "td", row[c]);
    text += "</tr>\n";
  }
  return text + "</tbody></table></div>\n" + element("p class=\"soft\"", table.legend + ".") + "\n";
}

std::string chartsOf(const Page& page) {
  std::string text = "<h2 id=\"charts\">Charts</h2>\n";
  for (std::size_t c = 0; c < page.charts.size(); ++c) {
    // Numbered from 1 for the same reason as the rankings' prefix: the ids of several pictures
    // must not meet in one page.
    const std::string svg = inlineSvg(page.charts[c].svg, "chart" + std::to_string(c + 1) + "-");
    // A refused picture leaves a note in its place, so the reader sees that a chart is absent; in
    // the ranking the figure is dropped without one.
    text += svg.empty() ? "<p class=\"nochart\">A chart was left out: gnuplot's picture was no SVG, or one that runs or "
                          "fetches something.</p>\n"
                        : "<figure>" + svg + "\n" + element("figcaption", page.charts[c].caption) + "</figure>\n";
  }
  for (const std::string& failure : chartFailureLines(page)) {
    // The failure line already holds the charts and the reason, so the sentence ends like "could
    // not draw the time chart and the ratio chart: gnuplot is not on PATH."
    text += "<p class=\"nochart\">The charts need gnuplot, which could not draw " + htmlEscaped(failure) + ".</p>\n";
  }
  if (!page.chartWarnings.empty()) {
    text += "<ul>\n";
    for (const std::string& warning : page.chartWarnings) {
      text += element("li class=\"note\"", warning) + "\n";
    }
    text += "</ul>\n";
  }
  return text;
}

// Past three machines: a row per machine with the facts that differ as columns, and the facts
// that are the same for all said once.
std::string factsByMachineOf(const Presentation& shown) {
  // Pointers into the facts and builds of `shown`, not copies: they hold because `shown` is not
  // changed while the table is written.
  std::vector<const ShownFact*> differing;
  std::string same;
  const auto add = [&](const ShownFact& fact) {
    if (fact.differs) {
      differing.push_back(&fact);
    } else if (std::any_of(fact.values.begin(), fact.values.end(), [](const std::string& v) { return v != "-"; })) {
      // The first value speaks for all, since the fact does not differ. A fact that is "-" on each
      // machine is dropped, and the test for that also makes sure there is a first value. Two
      // facts read "a: x; b: y".
      same += (same.empty() ? "" : "; ") + fact.fact + ": " + fact.values.front();
    }
  };
  for (const ShownFact& fact : shown.facts) add(fact);
  // The file differs by its nature and is in the recordings' table.
  for (std::size_t f = 1; f < shown.builds.size(); ++f) add(shown.builds[f]);
  std::string text = "<h2 id=\"machines\">Machines and builds</h2>\n";
  if (!same.empty()) text += element("p", "The same on every machine: " + same + ".") + "\n";
  // With nothing that differs, the table would be a bare list of names, so the sentence above has
  // to do.
  if (differing.empty()) return text;
  text += "<div class=\"scroll\"><table id=\"facts\">\n<thead><tr><th>machine</th>";
  for (const ShownFact* column : differing) text += element("th", column->fact);
  text += "</tr></thead>\n<tbody>\n";
  for (std::size_t m = 0; m < shown.machines.size(); ++m) {
    text += "<tr>" + element("th", shown.machines[m].name);
    // A fact's values are in the order of the machines. This table is the other one turned on its
    // side: here a fact is a column, in factsTableOf a row.
    for (const ShownFact* column : differing) text += element("td", column->values[m]);
    text += "</tr>\n";
  }
  return text + "</tbody></table></div>\n";
}

// The machines' facts and then the builds' and settings', side by side, the differing first and
// marked.
std::string factsTableOf(const Presentation& shown) {
  // The side-by-side table grows by a column per machine, so with many of them the machines become
  // the rows.
  if (shown.many) return factsByMachineOf(shown);
  std::string differing;
  std::string same;
  // Two texts are filled in one pass and joined at the end, which puts the differing facts first
  // while each group keeps its own order.
  const auto add = [&](const ShownFact& fact) {
    std::string row = std::string(fact.differs ? "<tr class=\"differs\">" : "<tr>") +
                      element("th", fact.fact + (fact.differs ? " (differs)" : ""));
    for (const std::string& value : fact.values) row += element("td", value);
    (fact.differs ? differing : same) += row + "</tr>\n";
  };
  for (const ShownFact& fact : shown.facts) add(fact);
  // Starts at the first build entry, the file, which factsByMachineOf skips.
  for (const ShownFact& build : shown.builds) add(build);
  std::string head = "<tr><th>fact</th>";
  for (const ShownMachine& machine : shown.machines) head += element("th", machine.name);
  return "<h2 id=\"machines\">Machines and builds</h2>\n<div class=\"scroll\"><table id=\"facts\">\n<thead>" + head +
         "</tr></thead>\n<tbody>\n" + differing + same + "</tbody></table></div>\n";
}

std::string listOf(const char* id, const char* heading, const std::vector<std::string>& lines) {
  // An empty list writes nothing, not even its heading. The id and the heading go out unescaped,
  // so they have to be literals of this code; the lines are escaped.
  if (lines.empty()) {
    return "";
  }
  std::string text = "<h2 id=\"" + std::string(id) + "\">" + heading + "</h2>\n<ul>\n";
  for (const std::string& line : lines) {
    text += element("li", line) + "\n";
  }
  return text + "</ul>\n";
}

}  // namespace

std::string htmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // One pass over the source, so the & of an entity just written is not escaped again: a<b&c
  // becomes a&lt;b&amp;c. Escaping the same text twice would show &lt; to the reader, so it is
  // done once, where the text is written.
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      // Other bytes pass unchanged. The bytes of a multi-byte UTF-8 character are all above the
      // ASCII range, so none is taken for one of the five, and the charset named in headOf still
      // fits.
      default: escaped += c;
    }
  }
  return escaped;
}

std::string writePage(const Presentation& shown, const Page& page) {
  // A title given with the page wins over the one made from the machines, and serves both the head
  // and the h1.
  const std::string title = page.title.empty() ? shown.title : page.title;
  std::string text = headOf(title, page.version);
  text += "<header>" + element("h1", title) + "\n" + verdictBlock(shown) + "</header>\n<main>\n";
  // The order of these calls is the order on the page. The ranking, notes, means and throughput
  // may come back empty and then leave no trace; the other sections write their heading in any
  // case.
  text += rankingsOf(shown, page);
  text += "<h2 id=\"comparison\">Times by order and method</h2>\n" + tableOf(shown);
  text += recordingsOf(shown);
  text += listOf("notes", "Notes", shown.notes);
  text += meansOf(shown);
  text += throughputOf(shown);
  text += chartsOf(page);
  text += factsTableOf(shown);
  if (!page.version.empty()) {
    text += "<p class=\"soft\">Page made by plimbench " + htmlEscaped(page.version) + ".</p>\n";
  }
  return text + "</main>\n</body>\n</html>\n";
}

std::vector<std::string> chartFailureLines(const Page& page) {
  // `reasons` and `charts` run in parallel: charts[r] holds the charts that failed for reasons[r].
  // Both grow together, in the order in which the reasons first appear.
  std::vector<std::string> reasons;
  std::vector<std::vector<std::string>> charts;
  for (const ChartFailure& failure : page.chartFailures) {
    // Reasons are compared as whole texts, so two that differ by one character make two lines.
    const auto known = std::find(reasons.begin(), reasons.end(), failure.why);
    if (known == reasons.end()) {
      reasons.push_back(failure.why);
      charts.push_back({failure.chart});
    } else {
      charts[static_cast<std::size_t>(known - reasons.begin())].push_back(failure.chart);
    }
  }
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < reasons.size(); ++r) {
    std::string named;
    for (std::size_t c = 0; c < charts[r].size(); ++c) {
      // The first chart gets no separator, the last " and ", those between ", ": "a", "a and b",
      // "a, b and c". The test for the first comes first because a single chart is also the last.
      named += (c == 0 ? "" : c + 1 == charts[r].size() ? " and " : ", ") + charts[r][c];
    }
    // Plain text, as programs print these lines too; chartsOf escapes them for the page.
    lines.push_back(named + ": " + reasons[r]);
  }
  return lines;
}

}  // namespace plimbench::results
