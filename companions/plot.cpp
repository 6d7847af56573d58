// plimbench-plot: draws the results of machines in one chart with gnuplot, through the same
// reader and statistics as plimbench-compare.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.hpp"
#include "results/chart.hpp"
#include "results/comparison.hpp"
#include "results/input.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int failedStatus = 1;

int fail(const CLI::App& app, int status, const std::string& message) {
  std::cerr << app.get_name() << ": " << message << '\n';
  return status;
}

// A new folder of this run's own for gnuplot's script and picture, removed on the way out.
class PLIM_scratch {
 public:
  PLIM_scratch() {
    std::random_device entropy;
    const fs::path temporary = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
      const fs::path candidate = temporary / ("plimbench-plot-" + std::to_string(entropy()));
      std::error_code error;
      if (fs::create_directory(candidate, error)) {
        folder_ = candidate;
      }
    }
  }
  ~PLIM_scratch() {
    if (!folder_.empty()) {
      std::error_code error;
      fs::current_path(home_, error);
      fs::remove_all(folder_, error);
    }
  }
  PLIM_scratch(const PLIM_scratch&) = delete;
  PLIM_scratch& operator=(const PLIM_scratch&) = delete;

  const fs::path& folder() const { return folder_; }

 private:
  fs::path home_ = fs::current_path();
  fs::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
  namespace results = plimbench::results;
  namespace companions = plimbench::companions;
  CLI::App app(
      "Draws the results of machines in one chart as a PNG: time against matrix order on a log\n"
      "scale, one series per machine and method, the medians joined and each with a bar from the\n"
      "least to the most time over the runs. Each input is a result file of plimbench-record, a\n"
      "folder of saved runs of one machine (one run per .txt file), or one saved run; without an\n"
      "input, or for -, a saved run is read from standard input. Needs gnuplot.\n",
      "plimbench-plot");
  companions::describe(app, "[-o PNG] [--title TEXT] [--throughput] [INPUT...]",
                       "Exit status: 0 when the picture was written, 1 when gnuplot failed or the picture could not\n"
                       "be written, 2 when an input cannot be read or is refused, there is nothing to draw, or the\n"
                       "arguments are wrong.");
  std::string output = "plimbench.png";
  std::string title = "plimbench";
  std::vector<std::string> inputs;
  app.add_option("-o", output, "where to write the picture (default: plimbench.png)");
  app.add_option("--title", title, "the chart's title (default: plimbench)");
  bool throughput = false;
  app.add_flag("--throughput", throughput,
               "draw the throughput instead: passes per hour by order, for recordings of copies at once");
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

  results::PLIM_chart chart;
  PLIM_scratch scratch;
  if (scratch.folder().empty()) {
    return fail(app, failedStatus, "cannot make a folder for gnuplot in " + fs::temp_directory_path().string());
  }
  const fs::path picture = scratch.folder() / "chart.png";
  try {
    std::vector<results::PLIM_named_result> machines;
    for (const std::string& input : inputs) {
      machines.push_back(results::readInput(input));
    }
    const results::PLIM_comparison comparison = results::compareMachines(std::move(machines));
    chart = throughput ? results::throughputChartScript(comparison, picture.string(), title)
                       : results::chartScript(comparison, picture.string(), title);
  } catch (const results::PLIM_refused& refused) {
    return fail(app, companions::badInputStatus, refused.what());
  }
  for (const std::string& warning : chart.warnings) {
    std::cerr << app.get_name() << ": warning: " << warning << '\n';
  }

  // gnuplot runs in the scratch folder on a script named there, so that the command holds no
  // path for a shell to read; it draws there first, so that a path it cannot open never sends
  // the picture to standard output and a failed run leaves no half-written file behind.
  const fs::path target = fs::absolute(output);
  std::ofstream(scratch.folder() / "chart.gp", std::ios::binary) << chart.script;
  std::error_code error;
  fs::current_path(scratch.folder(), error);
  if (error || std::system("gnuplot chart.gp") != 0) {
    return fail(app, failedStatus, "gnuplot could not draw the chart (is it installed? Debian package gnuplot-nox)");
  }
  if (!fs::exists(picture) || fs::file_size(picture, error) == 0) {
    return fail(app, failedStatus, "gnuplot wrote no picture");
  }
  fs::rename(picture, target, error);
  if (error) {
    // Another file system: copied instead.
    error.clear();
    fs::copy_file(picture, target, fs::copy_options::overwrite_existing, error);
  }
  if (error) {
    return fail(app, failedStatus, "cannot write '" + output + "'");
  }
  return 0;
}
