// Tests of the comparison page as text: what HTML reads is escaped wherever a result's text
// lands, gnuplot's SVG is made fit to sit inline twice on one page, and the page has the parts a
// reader and a phone need, without anything fetched from elsewhere.
#include "tests/support/written.hpp"
#include "results/formats/html_report.hpp"
#include "results/formats/page_charts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "results/formats/report.hpp"
#include "results/model/fact_table.hpp"
#include "results/model/input.hpp"
#include "tests/support/made_up_results.hpp"

namespace plimbench::results {
namespace {

// Goes into the machine name, CPU model, warning, page title and chart failure of the tests below.
// Raw, it would show up as a script element in the page; the tests look for that and for its
// escaped form.
constexpr const char* hostile = "<script>alert(1)</script>";

// Moves on by one character after each match, not by the length of the part, so overlapping
// matches count too: "aa" is found twice in "aaa". The parts counted below cannot overlap
// themselves, so for them this is the plain number of occurrences.
std::size_t countOf(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Compares two fixture files with pool.json first, as the base. The texts are planted in the
// second machine before compareMachines runs, so that whatever the comparison derives from names,
// facts and warnings carries them too.
Comparison poolAndPlatform(const std::string& platformName) {
  std::vector<NamedResult> machines;
  for (const char* name : {"pool.json", "platform.json"}) {
    machines.push_back(readInput(std::string(PLIMBENCH_TEST_FIXTURES) + "/result_files/" + name));
    // The bare file name replaces the source, so that nothing the page shows of it depends on
    // where the fixtures lie.
    machines.back().source = name;
  }
  // back() is the platform machine only because platform.json is last in the list above.
  machines.back().name = platformName;
  machines.back().result.machine.cpuModel = std::string("CPU \"quoted\" & ") + hostile;
  machines.back().result.warnings.push_back(std::string("a warning with ") + hostile);
  return compareMachines(std::move(machines));
}

TEST(HtmlEscaped, EveryCharacterHtmlReads) {
  // The row with an entity already in its text pins that escaping is literal: its ampersand is
  // escaped again. Text must therefore pass through htmlEscaped exactly once; twice would show
  // entities to the reader. Bytes outside ASCII come through unchanged.
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain words 123", "plain words 123"},
      {"a & b", "a &amp; b"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"quoted\" and 'single'", "&quot;quoted&quot; and &#39;single&#39;"},
      {"&amp; stays text", "&amp;amp; stays text"},
      {"Zürich-测试", "Zürich-测试"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(htmlEscaped(c.text), c.escaped) << c.text;
  }
}

TEST(InlineSvg, PrologGoneIdsAndReferencesPrefixed) {
  // The sample mixes what the rewriting has to cope with: ids in single and double quotes,
  // references by href, by xlink:href and by url(), a line break inside the opening tag, and ids
  // that are themselves referred to from another element. It has five ids and three references.
  const std::string svg =
      "<?xml version=\"1.0\" encoding=\"utf-8\"  standalone=\"no\"?>\n"
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
      "<svg \n width=\"800\" height=\"500\"\n xmlns=\"http://www.w3.org/2000/svg\"\n"
      " xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n>\n<title>Gnuplot</title>\n"
      "<g id=\"gnuplot_canvas\"><defs><circle id='gpPt5' r='1'/>"
      "<use xlink:href='#gpPt5' id='gpPt6'/><filter id='textbox'/></defs>"
      "<g id=\"gnuplot_plot_1\" ><use href=\"#gpPt6\" filter='url(#textbox)'/></g></g></svg>\n";
  const std::string inlined = inlineSvg(svg, "c2-");
  // rfind with position 0 can match only at the very start, so this says that the text begins with
  // the svg element and that nothing of the prolog is left before it.
  EXPECT_EQ(inlined.rfind("<svg", 0), 0U) << inlined;
  EXPECT_EQ(inlined.find("<?xml"), std::string::npos);
  EXPECT_EQ(inlined.find("DOCTYPE"), std::string::npos);
  // The namespace declarations are addresses as well, so they have to go along with the document
  // type. An HTML parser puts an inline svg element into its namespace without them.
  EXPECT_EQ(inlined.find("http"), std::string::npos) << inlined;
  EXPECT_EQ(inlined.find("<title>Gnuplot"), std::string::npos);
  for (const char* part : {"id=\"c2-gnuplot_canvas\"", "id='c2-gpPt5'", "xlink:href='#c2-gpPt5'", "id='c2-gpPt6'",
                           "id='c2-textbox'", "id=\"c2-gnuplot_plot_1\"", "href=\"#c2-gpPt6\"", "url(#c2-textbox)"}) {
    EXPECT_NE(inlined.find(part), std::string::npos) << part << " in " << inlined;
  }
  // No id or reference left without the prefix.
  EXPECT_EQ(countOf(inlined, "id='") + countOf(inlined, "id=\""), countOf(inlined, "id='c2-") + countOf(inlined, "id=\"c2-"));
  // Each hash sign must be followed by the prefix. This works because the sample uses hash signs
  // for references alone; a colour written as a hash and hex digits would upset the count.
  EXPECT_EQ(countOf(inlined, "#"), countOf(inlined, "#c2-"));
  // An empty string is how inlineSvg says that there is no picture to use: here because the text
  // has no svg element, in the next test because the picture is refused.
  EXPECT_EQ(inlineSvg("gnuplot said nothing useful", "c1-"), "");
}

TEST(InlineSvg, APictureThatRunsOrFetchesIsLeftOut) {
  // The variants matter as much as the elements: upper case, a namespace prefix, a line break
  // before an attribute, spaces around the equals sign, a value without quotes, and a reference
  // into another file. The last one opens a tag and a quote that never close, and it must be
  // refused too.
  for (const char* inside :
       {"<script>alert(1)</script>", "<SCRIPT src=x></SCRIPT>", "<svg:script>alert(1)</svg:script>",
        "<foreignObject><p>x</p></foreignObject>", "<image href='https://example.invalid/x.png'/>",
        "<a href=\"http://example.invalid\">x</a>", "<a xlink:href='javascript:alert(1)'>x</a>",
        "<a\nhref = 'page.html'>x</a>", "<use href='other.svg#p'/>", "<rect onload=\"alert(1)\"/>",
        "<g ONCLICK='alert(1)'><path d='M0,0'/></g>", "<rect x='1' onmouseover=alert(1) />",
        "<path style='fill: url(https://example.invalid/p)'/>", "<style>@import 'x.css';</style>",
        "<iframe/>", "<!DOCTYPE x [<!ENTITY e SYSTEM 'http://example.invalid'>]>", "<rect x='1"}) {
    // Each fragment sits in the same small svg that the second loop shows to be accepted, so the
    // empty result comes from the fragment and not from its wrapping.
    EXPECT_EQ(inlineSvg(std::string("<svg width=\"8\"><g>") + inside + "</g></svg>", "c1-"), "") << inside;
  }
  // The text of a picture is no element or attribute: a machine named like a link or a handler,
  // or a comment that mentions a script, leaves the picture whole.
  for (const char* inside :
       {"<text>&lt;script&gt;</text><use href='#gpPt1'/>",
        "<text>see href=\"http://example.com\" javascript: note</text>",
        "<text>see href=&quot;http://example.com&quot; javascript: note onload=x</text>",
        "<g><title>&lt;image href='x'&gt;</title></g>", "<!-- <script>alert(1)</script> -->",
        "<path d='M0,0' fill='url(#c1-pattern)' stroke-width='1.0'/>", "<use xlink:href='#gpPt1' color='rgb(0, 0, 0)'/>"}) {
    const std::string svg = std::string("<svg width=\"8\"><g>") + inside + "</g></svg>";
    // Only acceptance is checked here, not the rewritten text. The rgb() colour and the url() that
    // points to an id within the picture must not be taken for something to fetch.
    EXPECT_NE(inlineSvg(svg, "c1-"), "") << inside;
  }
  Page page;
  // The picture is put into the page directly, without drawPageCharts, so it is the writing of the
  // page that has to leave it out and say so.
  page.charts = {{"times", "<svg><script>alert(1)</script></svg>"}};
  const std::string html = test::pageOf(poolAndPlatform("platform"), page);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("A chart was left out"), std::string::npos);
}

TEST(Page, TextFromResultFilesStaysText) {
  Page page;
  page.title = std::string("title ") + hostile;
  page.version = "1.2.3";
  page.chartFailures.push_back({"the time chart", std::string("gnuplot failed: ") + hostile});
  const std::string html = test::pageOf(poolAndPlatform(hostile), page);
  // The page's own markup holds no script element at all; every hostile text arrives escaped.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // Five texts carry the string: the title, the chart failure, the machine name, the CPU model and
  // the warning. Six or more copies means that at least one of them appears in more than one
  // place. It is a lower bound, so that the page may repeat a name more often.
  EXPECT_GE(countOf(html, "&lt;script&gt;alert(1)&lt;/script&gt;"), 6U);
  EXPECT_NE(html.find("CPU &quot;quoted&quot; &amp; &lt;script&gt;"), std::string::npos);
  EXPECT_NE(html.find("<title>title &lt;script&gt;alert(1)&lt;/script&gt;</title>"), std::string::npos);
}

TEST(Page, PartsOfASelfContainedPage) {
  // The title is left unset, so the one expected below is made from the names of the two machines.
  Page page;
  page.version = "1.2.3";
  const std::string html = test::pageOf(poolAndPlatform("platform"), page);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0U);
  for (const char* part : {"<meta charset=\"utf-8\">", "name=\"viewport\" content=\"width=device-width, initial-scale=1\"",
                           "<title>plimbench: pool and platform</title>", "@media print", ".scroll { overflow-x: auto;",
                           "plimbench 1.2.3", "<table id=\"cells\">", "<table id=\"facts\">", "id=\"means\"",
                           "<details><summary>1 warning</summary><ul>", "<li class=\"note\">order 23 spreads by 12% of its median</li>",
                           "<section class=\"verdict\" id=\"verdict\">\n<p>platform is clearly slower: 1.22x pool&#39;s time "
                           "(95% interval 1.18..1.28), orders 22, 23</p>", "<table id=\"recordings-table\">", "</html>\n"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  // Every table scrolls on its own on a narrow screen.
  EXPECT_EQ(countOf(html, "<table"), countOf(html, "<div class=\"scroll\"><table"));
  // Nothing is fetched: no script, no link, no source of a picture or frame, no style import.
  for (const char* part : {"<script", "<link", "src=", "@import", "url(", "http:", "https:"}) {
    // The search covers the texts taken from the fixtures as well as the markup, so a recorded
    // fact or warning that contained an address would fail here too.
    EXPECT_EQ(html.find(part), std::string::npos) << part;
  }
  // One row per cell of the comparison, with the machines' figures and marks.
  EXPECT_EQ(countOf(html, "<tr><td class=\"n\">"), 3U);
  // A cell shows the rounded ratio and keeps four decimals in its title: 1.4925 is shown as 1.49x,
  // and 1.4653..1.5200 as 1.47..1.52. The verdict expected above follows from the two ratios: the
  // geometric mean of 1.4925 and 1.0050 is about 1.2247, hence 1.22x. The order without a time on
  // one side gets dashes and does not enter the mean.
  for (const char* part : {"<td class=\"n\">1005 ms</td><td class=\"n\">990..1020</td><td class=\"n\">5</td>",
                           "<td class=\"n\" title=\"1.4925\">1.49x</td><td class=\"n\" title=\"1.4653..1.5200\">1.47..1.52</td>"
                           "<td><span class=\"clear\">clear</span></td>",
                           "title=\"1.0050\">1.00x</td>", "<td><span class=\"unclear\">~</span></td>",
                           "<td class=\"n note\" title=\"runs that failed or did not reach this order do not count\">3 of 5</td>",
                           "<td class=\"n\">-</td><td></td><td class=\"n\">0</td><td class=\"n\">-</td><td class=\"note\">no time</td>",
                           "<td>orders 22, 23</td>"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  // The facts that differ come first and are marked.
  const std::size_t facts = html.find("<table id=\"facts\">");
  // Searching from the start of the facts table keeps an earlier mention on the page from
  // matching.
  const std::size_t mode = html.find("<tr class=\"differs\"><th>huge-page mode (differs)</th>", facts);
  const std::size_t allocator = html.find("<tr class=\"differs\"><th>allocator (differs)</th>", facts);
  const std::size_t kernel = html.find("<tr><th>kernel</th>", facts);
  const std::size_t compiler = html.find("<tr><th>compiler</th>", facts);
  // npos is the largest value of its type, so a missing row could not pass as the smaller side of
  // the comparisons below. These two checks make such a failure name the row that is missing.
  EXPECT_NE(mode, std::string::npos);
  EXPECT_NE(allocator, std::string::npos);
  EXPECT_LT(mode, kernel);
  EXPECT_LT(allocator, kernel);
  EXPECT_LT(kernel, compiler);
  // Without charts the page says why where they would be.
  EXPECT_EQ(html.find("<svg"), std::string::npos);
}

// The page names the builds' and settings' facts as the text does: every fact that differs is in
// both under the one label.
TEST(Page, BuildsAndSettingsUnderTheTextsLabels) {
  std::vector<NamedResult> machines;
  for (const char* name : {"pool.json", "platform.json"}) {
    machines.push_back(readInput(std::string(PLIMBENCH_TEST_FIXTURES) + "/result_files/" + name));
    machines.back().source = name;
  }
  // Every fact of the build and the settings differs.
  Result& other = machines.back().result;
  // Both parts are optional in a result, and the lines below dereference them, so the test has to
  // stop here if the fixture lacks either.
  ASSERT_TRUE(other.build && other.settings);
  other.build->version += "-other";
  other.build->compiler += " other";
  other.build->optimisation += " other";
  other.build->hardening += " other";
  other.build->target += "-other";
  other.build->firstOrder += 1;
  other.build->methods.push_back("other");
  // Negated rather than set, so that it differs whatever the fixture holds, like the additions
  // around it.
  other.build->hugePages = !other.build->hugePages;
  other.settings->answer += 1;
  // This and the fixed values after it differ only as long as pool.json records something else. A
  // fixture recorded with two copies, for instance, would make the loop at the end fail for that
  // fact.
  other.settings->memoryCapBytes = std::uint64_t{1} << 30U;
  other.settings->timeoutMs = 60000;
  other.settings->copies = 2;
  other.settings->hugePages = false;
  const Comparison comparison = compareMachines(std::move(machines));
  const std::string html = test::pageOf(comparison, Page{});
  const std::string text = test::written(comparison, Format::text);
  // Cut from the heading on, so that a label in an earlier part of the report does not count. If
  // the heading is missing, substr throws and the test fails.
  const std::string differing = text.substr(text.find("Builds and settings that differ:"));
  // The list comes from the program's own fact table, so a fact added there is expected here as
  // well and has to be made to differ above.
  for (const RecordedFact& fact : buildAndSettingsFacts()) {
    EXPECT_NE(html.find("<th>" + fact.label + " (differs)</th>"), std::string::npos) << fact.label;
    EXPECT_NE(differing.find("\n  " + fact.label + " "), std::string::npos) << fact.label;
  }
}

// Cells under 100 ms on either side carry the short mark on the page as in the text: here order
// 21 (60 and 40 ms) and order 22, whose other machine takes 99 ms; order 23 (100 ms on the other
// machine) does not.
TEST(Page, ShortCellsAreMarked) {
  std::vector<NamedResult> machines(2);
  // One row per machine, one column for each of the orders 21 to 23. All five runs of a machine
  // repeat the same time, so each median is that time and nothing spreads. The ratios are about
  // 0.67, 0.66 and 0.50, which is why all three rows expect the clear mark.
  const std::int64_t times[2][3] = {{60, 150, 200}, {40, 99, 100}};
  for (std::size_t m = 0; m < 2; ++m) {
    machines[m].name = m == 0 ? "base" : "other";
    machines[m].source = machines[m].name + ".json";
    for (int r = 0; r < 5; ++r) {
      results::Copy copy;
      for (std::int32_t o = 0; o < 3; ++o) copy.table.push_back({21 + o, times[m][o], std::nullopt});
      machines[m].result.runs.push_back(results::Run{{copy}});
    }
  }
  const std::string html = test::pageOf(compareMachines(std::move(machines)), Page{});
  const std::string shortMark = "<span class=\"note\" title=\"a median under 100 ms\">short</span>";
  for (const auto& [order, marks] : {std::pair{"21", "<td><span class=\"clear\">clear</span> " + shortMark + "</td>"},
                                     std::pair{"22", "<td><span class=\"clear\">clear</span> " + shortMark + "</td>"},
                                     std::pair{"23", std::string("<td><span class=\"clear\">clear</span></td>")}}) {
    const std::size_t row = html.find(std::string("<tr><td class=\"n\">") + order + "</td>");
    ASSERT_NE(row, std::string::npos) << order;
    const std::size_t end = html.find("</tr>", row);
    // The marks must be the last thing in the row: where they start plus their length has to equal
    // the row's length. For order 23 this is what rules out a short mark after the clear one. If
    // the marks are absent, npos plus their length wraps to one less than that length, which is
    // shorter than the row, so the check still fails.
    EXPECT_EQ(html.substr(row, end - row).find(marks) + marks.size(), end - row) << order << ": " << html.substr(row, end - row);
  }
  EXPECT_NE(html.find("short: a median under 100 ms"), std::string::npos);
}

TEST(Page, ChartsInlineWithIdsOfTheirOwnOrTheReasonForNone) {
  Page page;
  const std::string svg = "<?xml version=\"1.0\"?>\n<svg width=\"800\"><g id=\"gnuplot_plot_1\"><path d='M0,0'/></g></svg>";
  // The same picture twice is the hard case: ids must be unique within an HTML document, and
  // without a prefix for each chart the second one's references would lead to the first one's
  // elements.
  page.charts = {{"times", svg}, {"ratios", svg}};
  std::string html = test::pageOf(poolAndPlatform("platform"), page);
  EXPECT_EQ(countOf(html, "<figure><svg"), 2U);
  EXPECT_EQ(html.find("<?xml"), std::string::npos);
  EXPECT_NE(html.find("id=\"chart1-gnuplot_plot_1\""), std::string::npos);
  EXPECT_NE(html.find("id=\"chart2-gnuplot_plot_1\""), std::string::npos);
  EXPECT_EQ(html.find("need gnuplot"), std::string::npos);

  page.charts.clear();
  // With no picture and a recorded failure, the page gives the reason in a sentence where the
  // charts would be.
  page.chartFailures = {{"the time chart", "gnuplot is not on PATH"}};
  html = test::pageOf(poolAndPlatform("platform"), page);
  EXPECT_NE(html.find("<p class=\"nochart\">The charts need gnuplot, which could not draw the time chart: gnuplot is not on "
                      "PATH.</p>"),
            std::string::npos);
}

// A chart that cannot be drawn is named, those of one reason together, and the others are still
// drawn, each ranking's chart in its own place.
TEST(Page, AChartThatFailsIsNamedAndTheOthersDrawn) {
  std::vector<NamedResult> machines;
  for (const char* name : {"a", "b", "c"}) {
    // b is made up with the factor 1.5 and the others with 1. Three machines give the comparison a
    // ranking for each of the two methods, which the next check makes sure of before they are
    // indexed.
    machines.push_back({name, std::string(name) + ".json", test::madeUpResult(name, name[0] == 'b' ? 1.5 : 1, 10, 3)});
  }
  const Comparison comparison = compareMachines(std::move(machines));
  ASSERT_EQ(comparison.answer.rankings.size(), 2U);
  std::vector<std::string> drawn;
  Page page;
  // Stands in for gnuplot and tells the charts apart by lines of their scripts, so a change to the
  // wording of those titles or labels has to be made here too. Two of the four charts fail with
  // the same reason.
  drawPageCharts(pageCharts(comparison), page, [&](const std::string& script) {
    // Keeps the script up to the end of its title line, enough to tell which chart was asked for.
    drawn.push_back(script.substr(0, script.find('\n', script.find("set title"))));
    const bool plimRanking = script.find("set title 'PLIM: geometric mean") != std::string::npos;
    const bool ratio = script.find("set ylabel 'median over") != std::string::npos;
    if (plimRanking || ratio) return Drawing{"", "gnuplot is not on PATH"};
    return Drawing{"<svg id=\"laplace\"></svg>", std::nullopt};
  });
  EXPECT_EQ(drawn.size(), 4U) << "every chart is tried, whatever failed before it";
  EXPECT_EQ(chartFailureLines(page),
            std::vector<std::string>{"the ranking chart of PLIM and the ratio chart: gnuplot is not on PATH"});
  EXPECT_EQ(page.charts.size(), 1U);
  // The ranking that failed keeps its entry, with an empty picture. Entries are matched to
  // rankings by position, so dropping it would move Laplace's chart to PLIM's table.
  ASSERT_EQ(page.rankingCharts.size(), 2U);
  EXPECT_TRUE(page.rankingCharts[0].svg.empty());
  EXPECT_FALSE(page.rankingCharts[1].svg.empty());
  const std::string html = test::pageOf(comparison, page);
  EXPECT_NE(html.find("could not draw the ranking chart of PLIM and the ratio chart: gnuplot is not on PATH."),
            std::string::npos);
  // Laplace's picture beside Laplace's table, not PLIM's.
  const auto laplaceChart = html.find("id=\"ranking2-laplace\"");
  // The number in the prefix is the ranking's position, not a count of the pictures drawn: Laplace
  // stays at 2 although PLIM's chart failed, and no id begins with the prefix for 1.
  ASSERT_NE(laplaceChart, std::string::npos);
  EXPECT_LT(html.find("id=\"ranking-PLIM\""), laplaceChart);
  EXPECT_EQ(html.find("id=\"ranking1-"), std::string::npos);
}

}  // namespace
}  // namespace plimbench::results
