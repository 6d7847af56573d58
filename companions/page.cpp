// The page pipeline of the companion programs.
#include "page.hpp"

#include "gnuplot.hpp"
#include "results/formats/html_report.hpp"
#include "results/formats/page_charts.hpp"

namespace plimbench::companions {

std::string drawnPage(const results::Comparison& comparison, const std::string& title,
                      const std::function<void(const std::string&)>& warn) {
  results::Page page;
  page.title = title;
  page.version = PLIMBENCH_VERSION;
  results::drawPageCharts(results::pageCharts(comparison), page, drawChart);
  for (const std::string& failure : results::chartFailureLines(page)) warn("the page lacks " + failure);
  return results::writePage(results::present(comparison), page);
}

}  // namespace plimbench::companions
