// A comparison as one self-contained HTML page to share: the title and the verdict, from three
// machines on the ranking with its chart, the comparison table with its marks, the recordings
// with their warnings folded, the notes, the geometric means, the charts as inline SVG and the
// machines and builds side by side. No script, font or picture from elsewhere:
// opened from disk it shows everything, and it prints.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "results/comparison/presentation.hpp"
#include "results/formats/chart.hpp"

namespace plimbench::results {

struct PageChart {
  std::string caption;
  std::string svg;  // as gnuplot's SVG terminal wrote it
};

// A chart the page has no picture of, and why.
struct ChartFailure {
  std::string chart;  // "the ratio chart", "the ranking chart of PLIM"
  std::string why;    // as the drawing says it: "gnuplot is not on PATH"
};

struct Page {
  std::string title;    // empty: named after the machines
  std::string version;  // of the program that writes the page, empty where not known
  std::vector<PageChart> charts;
  // The rankings' charts, by method, from three machines on; one without a picture where it could
  // not be drawn.
  std::vector<PageChart> rankingCharts;
  // The charts that could not be drawn, and why; the page says so in their place.
  std::vector<ChartFailure> chartFailures;
  // Points a chart left out, and why.
  std::vector<std::string> chartWarnings;
};

// Text with the characters that HTML reads (& < > " ') written as entities, for text and for
// attribute values alike.
std::string htmlEscaped(std::string_view text);

// gnuplot's SVG for a place inside a page: from the <svg> element on (no XML prolog or document
// type), without the namespace declarations HTML does not need, every id and every reference to
// one starting with `idPrefix`, so that two charts on one page keep their own. Empty where `svg`
// holds no <svg> element, or one that would run or fetch something: judged by its elements (a
// script, a foreign object, an image, a frame, a style) and attributes (an event handler such as
// onload, an href or src that is not a place in the picture, a url() to elsewhere), never by its
// text, so that a machine named like a link keeps its charts.
std::string inlineSvg(std::string_view svg, std::string_view idPrefix);

// The page's default title: "plimbench: A and B", "plimbench: 12 machines" past three.
std::string pageTitle(const Comparison& comparison);

// The page, with the charts and failures of `page`; everything that comes from a result file
// is escaped where it is written.
std::string writePage(const Comparison& comparison, const Page& page);

// The charts that could not be drawn, those of one reason together: "the time chart and the ratio
// chart: gnuplot is not on PATH", for the page and for a program's warnings alike.
std::vector<std::string> chartFailureLines(const Page& page);

// Draws into `page` with `draw` the times chart, with two machines or more the ratio chart, and
// from three machines on the ranking charts; a chart that cannot be drawn goes into
// page.chartFailures, and the others are still drawn.
void drawPageCharts(const Comparison& comparison, Page& page, const std::function<Drawing(const std::string&)>& draw);

}  // namespace plimbench::results
