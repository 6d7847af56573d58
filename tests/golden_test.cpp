// Every format of a fixed set of comparisons, byte for byte: two machines, three with failed
// runs, many, copies at once, recordings with too few runs for an interval, one machine on its
// own and a saved run beside a result file. The expected bytes are in tests/golden/SET/expected/; a change to any of them is a change
// of what readers see, to be made on purpose. PLIMBENCH_GOLDEN_WRITE=1 writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/written.hpp"
#include "results/comparison/chart_data.hpp"
#include "results/comparison/comparison.hpp"
#include "results/comparison/ranking.hpp"
#include "results/formats/chart.hpp"
#include "results/formats/html_report.hpp"
#include "results/formats/page_charts.hpp"
#include "results/formats/report.hpp"
#include "results/model/input.hpp"

namespace plimbench::results {
namespace {

struct GoldenSet {
  const char* folder;
  std::vector<const char*> inputs;  // the base first
  bool rankToBase = false;
};

const std::string fixtures = std::string(PLIMBENCH_TEST_FIXTURES) + "/golden/";

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

Comparison compared(const GoldenSet& set) {
  std::vector<NamedResult> machines;
  for (const char* input : set.inputs) {
    machines.push_back(readInput(fixtures + set.folder + "/" + input));
    machines.back().source = input;
  }
  return compareMachines(std::move(machines), {0, set.rankToBase});
}

// The outputs of `comparison`, each by the name of its expected file.
std::vector<std::pair<std::string, std::string>> outputsOf(const Comparison& comparison) {
  std::vector<std::pair<std::string, std::string>> outputs = {
      {"report.txt", test::written(comparison, Format::text)},
      {"report.csv", test::written(comparison, Format::csv)},
      {"report.md", test::written(comparison, Format::markdown)},
      {"report.json", test::written(comparison, Format::json)},
  };
  // The page with stand-ins for gnuplot's pictures, which are gnuplot's own bytes; the ratio chart
  // and PLIM's ranking chart cannot be drawn, and the others are drawn all the same.
  const Presentation shown = present(comparison);
  Page page;
  page.version = "0.1.0";
  drawPageCharts(shown.charts, page, [](const std::string& script) {
    const bool fails = script.find("set ylabel 'median over") != std::string::npos ||
                       script.find("set title 'PLIM: geometric mean") != std::string::npos;
    return fails ? Drawing{"", "gnuplot failed: made up for the test"}
                 : Drawing{"<svg width=\"8\" height=\"5\"><g id=\"a\"/></svg>", std::nullopt};
  });
  outputs.emplace_back("page.html", writePage(shown, page));
  const auto script = [&](const char* name, auto make) {
    try {
      const Chart chart = make();
      std::string text = chart.script;
      for (const std::string& warning : chart.warnings) text += "# warning: " + warning + "\n";
      outputs.emplace_back(name, text);
    } catch (const Refused& refused) {
      outputs.emplace_back(name, std::string("refused: ") + refused.what() + "\n");
    }
  };
  script("times.svg.gp", [&] { return chartScript(timesChart(comparison, "times"), Picture::svg); });
  script("times.png.gp", [&] { return chartScript(timesChart(comparison, "times"), Picture::png); });
  if (comparison.machines.size() > 1) {
    script("ratios.svg.gp",
           [&] { return ratioChartScript(ratioChart(comparison, ratioChartTitle(comparison)), Picture::svg); });
  }
  if (copiesAtOnce(comparison)) {
    script("throughput.svg.gp",
           [&] { return throughputChartScript(throughputChart(comparison, "throughput"), Picture::svg); });
  }
  const Answer& answer = comparison.answer;
  for (const MethodRanking& ranking : answer.rankings) {
    const std::string name = std::string("ranking-") + (ranking.method == Method::plim ? "plim" : "laplace") + ".svg.gp";
    script(name.c_str(), [&] { return rankingChartScript(rankingChart(comparison, ranking), Picture::svg); });
  }
  return outputs;
}

TEST(Golden, EveryFormatOfTheFixedInputsByteForByte) {
  const std::vector<GoldenSet> sets = {
      {"two", {"huge-pages-off.json", "huge-pages-on.json"}},
      {"three", {"alpha.json", "beta.json", "gamma.json"}},
      {"three-to-base", {"../three/beta.json", "../three/alpha.json", "../three/gamma.json"}, true},
      {"many",
       {"m01.json", "m02.json", "m03.json", "m04.json", "m05.json", "m06.json", "m07.json", "m08.json", "m09.json",
        "m10.json", "m11.json", "m12.json"}},
      {"copies", {"copies-1.json", "copies-2.json"}},
      {"fewer", {"this-machine-a.json", "this-machine-b.json"}},
      {"single", {"../two/huge-pages-off.json"}},
      {"saved-run", {"../../saved_runs/one_method.txt", "../../result_files/pool.json"}},
  };
  const bool write = std::getenv("PLIMBENCH_GOLDEN_WRITE") != nullptr;
  for (const GoldenSet& set : sets) {
    for (const auto& [name, output] : outputsOf(compared(set))) {
      const std::string path = fixtures + set.folder + "/expected/" + name;
      if (write) {
        std::ofstream(path, std::ios::binary) << output;
        continue;
      }
      const std::string expected = fileText(path);
      EXPECT_FALSE(expected.empty()) << path << " is missing";
      EXPECT_TRUE(output == expected) << path << " differs; what is written now:\n" << output;
    }
  }
}

}  // namespace
}  // namespace plimbench::results
