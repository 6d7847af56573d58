// A fuzz target over reading, comparing and rendering: what the reader takes is compared with
// itself as a second machine and written in every format, the page and the gnuplot scripts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.hpp"
#include "results/comparison/chart_data.hpp"
#include "results/comparison/comparison.hpp"
#include "results/formats/chart.hpp"
#include "results/formats/html_report.hpp"
#include "results/formats/report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace results = plimbench::results;
  std::optional<results::Result> read = plimbench::fuzz::readFuzzInput(data, size);
  if (!read) return 0;
  std::vector<results::NamedResult> machines;
  machines.push_back({read->machine.name, "base.json", *read});
  machines.push_back({read->machine.name, "other.json", std::move(*read)});
  const results::Comparison comparison = results::compareMachines(std::move(machines));
  for (const results::Format format :
       {results::Format::text, results::Format::csv, results::Format::markdown, results::Format::json}) {
    static_cast<void>(results::writeReport(results::present(comparison), format));
  }
  static_cast<void>(results::writePage(results::present(comparison), results::Page{}));
  // A chart with nothing to draw is refused, as plimbench-plot says (status 2).
  const auto drawn = [](auto script) {
    try {
      static_cast<void>(script());
    } catch (const results::Refused&) {
    }
  };
  drawn([&] { return results::chartScript(results::timesChart(comparison, "fuzz"), results::Picture::png); });
  drawn([&] {
    return results::ratioChartScript(results::ratioChart(comparison, results::ratioChartTitle(comparison)),
                                     results::Picture::svg);
  });
  drawn([&] {
    return results::throughputChartScript(results::throughputChart(comparison, "fuzz"), results::Picture::png);
  });
  return 0;
}
