// plimbench-plot: draws the results of machines in one chart with gnuplot, through the same
// reader and statistics as plimbench-compare: their times, or each other machine's ratio to the
// base.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "results/chart.hpp"
#include "results/comparison.hpp"
#include "results/gnuplot.hpp"
#include "results/input.hpp"

namespace {

constexpr int failedStatus = 1;

int fail(const CLI::App& app, int status, const std::string& message) {
  std::cerr << app.get_name() << ": " << message << '\n';
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  namespace results = plimbench::results;
  namespace companions = plimbench::companions;
  CLI::App app(
      "Draws the results of machines in one chart as a PNG: time against matrix order on a log\n"
      "scale, one series per machine and method, the medians joined and each with a bar from the\n"
      "least to the most time over the runs. With --ratio, each other machine's median over the\n"
      "first input's (BASE) per order and method, with a bar over its 95% interval. Each input is\n"
      "a result file of plimbench-record, a folder of saved runs of one machine (one run per .txt\n"
      "file), or one saved run; without an input, or for -, a saved run is read from standard\n"
      "input. Needs gnuplot.\n",
      "plimbench-plot");
  companions::describe(app, "[-o PNG] [--title TEXT] [--ratio] [INPUT...]",
                       "Exit status: 0 when the picture was written, 1 when gnuplot failed or the picture could not\n"
                       "be written, 2 when an input cannot be read or is refused, there is nothing to draw, or the\n"
                       "arguments are wrong.");
  std::string output = "plimbench.png";
  std::string title = "plimbench";
  bool ratio = false;
  std::vector<std::string> inputs;
  app.add_option("-o", output, "where to write the picture (default: plimbench.png)");
  CLI::Option* titled = app.add_option("--title", title, "the chart's title (default: plimbench, or for --ratio the machines' names)");
  app.add_flag("--ratio", ratio, "draw each other machine's ratio to the first input, BASE");
  app.add_option("inputs", inputs, "the machines, one series per method each");
  if (const auto status = companions::parse(app, argc, argv)) {
    return *status;
  }
  if (output.empty()) {
    return fail(app, companions::badInputStatus, "the output path is empty");
  }
  if (inputs.empty()) {
    inputs.emplace_back("-");
  }
  if (ratio && inputs.size() < 2) {
    return fail(app, companions::badInputStatus, "--ratio needs BASE and at least one other input (see plimbench-plot --help)");
  }

  results::PLIM_chart chart;
  try {
    std::vector<results::PLIM_named_result> machines;
    for (const std::string& input : inputs) {
      machines.push_back(results::readInput(input));
    }
    const results::PLIM_comparison comparison = results::compareMachines(std::move(machines));
    if (ratio) {
      chart = results::ratioChartScript(comparison, titled->count() > 0 ? title : results::ratioChartTitle(comparison),
                                        results::PLIM_picture::png);
    } else {
      chart = results::chartScript(comparison, title, results::PLIM_picture::png);
    }
  } catch (const results::PLIM_refused& refused) {
    return fail(app, companions::badInputStatus, refused.what());
  }
  for (const std::string& warning : chart.warnings) {
    std::cerr << app.get_name() << ": warning: " << warning << '\n';
  }

  // gnuplot draws to its standard output, so that a path it cannot open never sends the picture
  // elsewhere and a failed run leaves no half-written file behind.
  const results::PLIM_drawing drawing = results::drawChart(chart.script);
  if (drawing.failure) {
    return fail(app, failedStatus, "gnuplot could not draw the chart: " + *drawing.failure);
  }
  if (!companions::writeWhole(output, drawing.picture)) {
    return fail(app, failedStatus, "cannot write '" + output + "'");
  }
  return 0;
}
