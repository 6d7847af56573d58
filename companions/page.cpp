// The page pipeline of the companion programs.
#include "page.hpp"

#include "gnuplot.hpp"
#include "results/formats/html_report.hpp"
#include "results/formats/page_charts.hpp"

namespace plimbench::companions {

// Draws the charts into the page first, since the warnings and the written page both depend on how
// that went. A chart that failed costs a warning, and the page is still returned.
std::string drawnPage(const results::Presentation& shown, const std::string& title,
                      const std::function<void(const std::string&)>& warn) {
  results::Page page;
  page.title = title;
  page.version = PLIMBENCH_VERSION;
  results::drawPageCharts(shown.charts, page, drawChart);
  for (const std::string& failure : results::chartFailureLines(page)) warn("the page lacks " + failure);
  return results::writePage(shown, page);
}

}  // namespace plimbench::companions
