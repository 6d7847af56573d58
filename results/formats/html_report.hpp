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
#include "results/formats/inline_svg.hpp"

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

// The page, with the charts and failures of `page`; everything that comes from a result file
// is escaped where it is written.
std::string writePage(const Presentation& shown, const Page& page);

// The charts that could not be drawn, those of one reason together: "the time chart and the ratio
// chart: gnuplot is not on PATH", for the page and for a program's warnings alike.
std::vector<std::string> chartFailureLines(const Page& page);

}  // namespace plimbench::results
