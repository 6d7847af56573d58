// plimbench-plot: draws the results of machines in one chart with gnuplot, through the same
// reader and statistics as plimbench-compare: their times, their throughput, or each other
// machine's ratio to the base.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.hpp"
#include "gnuplot.hpp"
#include "results/formats/chart.hpp"
#include "results/comparison/chart_data.hpp"
#include "results/comparison/comparison.hpp"
#include "results/model/input.hpp"

namespace {

namespace fs = std::filesystem;
namespace companions = plimbench::companions;
namespace results = plimbench::results;

constexpr const char* program = "plimbench-plot";

int plotMain(int argc, char** argv) {
  CLI::App app(
      "Draws the results of machines in one chart as a PNG: time against matrix order on a log\n"
      "scale, one series per machine and method, the medians joined and each with a bar from the\n"
      "least to the most time over the runs. With --ratio, each other machine's median over the\n"
      "first input's (BASE) per order and method, with a bar over its 95% interval; with\n"
      "--throughput, passes per hour of recordings of copies at once. Each input is a result file\n"
      "of plimbench-record, a folder of saved runs of one machine (one run per .txt file), or one\n"
      "saved run; without an input, or for -, a saved run is read from standard input. Needs gnuplot.\n",
      program);
  companions::describe(app, "[-o PNG] [--title TEXT] [--ratio | --throughput] [INPUT...]",
                       "Exit status: 0 when the picture was written, 1 when gnuplot failed or the picture could not\n"
                       "be written, 2 when an input cannot be read or is refused, there is nothing to draw, or the\n"
                       "arguments are wrong.");
  std::string output = "plimbench.png";
  std::string title = "plimbench";
  bool ratio = false;
  bool throughput = false;
  std::vector<std::string> inputs;
  app.add_option("-o", output, "where to write the picture (default: plimbench.png)");
  CLI::Option* titled =
      app.add_option("--title", title, "the chart's title (default: plimbench, or for --ratio the machines' names)");
  CLI::Option* ratioFlag = app.add_flag("--ratio", ratio, "draw each other machine's ratio to the first input, BASE");
  app.add_flag("--throughput", throughput,
               "draw the throughput instead: passes per hour by order, for recordings of copies at once")
      ->excludes(ratioFlag);
  app.add_option("inputs", inputs, "the machines, one series per method each");
  if (const auto status = companions::parse(app, argc, argv)) {
    return *status;
  }
  if (output.empty()) {
    return companions::fail(program, companions::badInputStatus, "the output path is empty");
  }
  // Where the picture goes, settled before anything is drawn: a relative path needs the working
  // folder, which may have been deleted under the program.
  std::error_code error;
  const fs::path target = fs::absolute(output, error);
  if (error) {
    return companions::fail(program, companions::failedStatus,
                            "cannot write '" + output + "': the working folder is gone (" + error.message() +
                                "); give -o a full path");
  }
  if (inputs.empty()) {
    inputs.emplace_back("-");
  }
  if (ratio && inputs.size() < 2) {
    return companions::fail(program, companions::badInputStatus,
                            "--ratio needs BASE and at least one other input (see plimbench-plot --help)");
  }

  results::Chart chart;
  try {
    std::vector<results::NamedResult> machines;
    for (const std::string& input : inputs) {
      machines.push_back(results::readInput(input));
    }
    const results::Comparison comparison = results::compareMachines(std::move(machines));
    for (std::size_t m = 0; m < comparison.runs.size(); ++m) {
      if (const std::string failed = results::failedRunsText(comparison.runs[m]); !failed.empty()) {
        companions::say(program, "warning: " + comparison.machines[m].source + ": " + failed);
      }
    }
    if (ratio) {
      chart = results::ratioChartScript(
          results::ratioChart(comparison, titled->count() > 0 ? title : results::ratioChartTitle(comparison)),
          results::Picture::png);
    } else if (throughput) {
      chart = results::throughputChartScript(results::throughputChart(comparison, title), results::Picture::png);
    } else {
      chart = results::chartScript(results::timesChart(comparison, title), results::Picture::png);
    }
  } catch (const results::Refused& refused) {
    return companions::fail(program, companions::badInputStatus, refused.what());
  }
  for (const std::string& warning : chart.warnings) {
    companions::say(program, "warning: " + warning);
  }

  // gnuplot draws to its standard output, so that a path it cannot open never sends the picture
  // elsewhere and a failed run leaves no half-written file behind.
  const results::Drawing drawing = companions::drawChart(chart.script);
  if (drawing.failure) {
    return companions::fail(program, companions::failedStatus, "gnuplot could not draw the chart: " + *drawing.failure);
  }
  if (const auto why = companions::writeWhole(target.string(), drawing.picture)) {
    return companions::fail(program, companions::failedStatus, "cannot write '" + output + "': " + *why);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit must fail the write, which then leaves no half file, not end the program
  // in the middle of it.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return companions::guardedMain(program, [&] { return plotMain(argc, argv); });
}
