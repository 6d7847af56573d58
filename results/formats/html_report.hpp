// A comparison as one self-contained HTML page to share: the title and the verdict, from three
// machines on the ranking with its chart, the comparison table with its marks, the recordings
// with their warnings folded, the notes, the geometric means, the charts as inline SVG and the
// machines and builds side by side. No script, font or picture from elsewhere:
// opened from disk it shows everything, and it prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "results/comparison/comparison.hpp"

namespace plimbench::results {

struct PageChart {
  std::string caption;
  std::string svg;  // as gnuplot's SVG terminal wrote it
};

struct Page {
  std::string title;    // empty: named after the machines
  std::string version;  // of the program that writes the page, empty where not known
  std::vector<PageChart> charts;
  // The rankings' charts, by method, from three machines on.
  std::vector<PageChart> rankingCharts;
  // Where the charts could not be drawn, why; the page says so in their place.
  std::vector<std::string> chartFailures;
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

// The times chart and, with two machines or more, the ratio chart, drawn by gnuplot as SVG into
// `page`; where gnuplot cannot draw them, the reason goes into page.chartFailures.
void drawPageCharts(const Comparison& comparison, Page& page);

}  // namespace plimbench::results
