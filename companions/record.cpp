// plimbench-record: runs the plimbench program several times and writes one result file with
// the machine, the build, the settings, every run's table and the warnings.
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "platform/process.hpp"
#include "results/build_facts.hpp"
#include "results/comparison.hpp"
#include "results/html_report.hpp"
#include "results/machine_facts.hpp"
#include "results/recording.hpp"
#include "results/report.hpp"
#include "results/result_file.hpp"

namespace {

namespace results = plimbench::results;
namespace platform = plimbench::platform;

constexpr const char* program = "plimbench-record";
constexpr int lostOutputStatus = 1;

int fail(int status, const std::string& message) {
  std::cerr << program << ": " << message << '\n';
  return status;
}

void warn(const std::string& warning) { std::cerr << program << ": warning: " << warning << '\n'; }

// Today's date in UTC, as the default file name has it.
std::string today() {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text.data();
}

// The program beside this one.
std::string programBeside() {
  const std::optional<std::string> own = platform::ownProgramPath();
  const std::filesystem::path folder = own ? std::filesystem::path(*own).parent_path() : std::filesystem::path(".");
  return (folder / PLIMBENCH_PROGRAM_FILE_NAME).string();
}

// "run 2 of 5: order 23" on one line of the terminal, written over as the run goes on.
void showProgress(std::int32_t run, std::int32_t runs, std::optional<std::int32_t> order) {
  std::string line = "\rrun " + std::to_string(run) + " of " + std::to_string(runs);
  if (order) line += ": order " + std::to_string(*order);
  std::cerr << line << "    " << std::flush;
}

// --html: the result's page, with its chart where gnuplot draws one, beside the result file.
int writeResultPage(results::PLIM_named_result named) {
  const std::string file = std::filesystem::path(named.source).replace_extension(".html").string();
  std::vector<results::PLIM_named_result> machines;
  machines.push_back(std::move(named));
  const results::PLIM_comparison summary = results::compareMachines(std::move(machines));
  results::PLIM_page page;
  page.version = PLIMBENCH_VERSION;
  results::drawPageCharts(summary, page);
  for (const std::string& failure : page.chartFailures) warn("the page has no chart: " + failure);
  if (!plimbench::companions::writeWhole(file, results::writePage(summary, page))) {
    return fail(lostOutputStatus, "the page could not be written to " + file);
  }
  std::cerr << program << ": page written to " << file << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(
      "Runs plimbench several times with the same answer and writes one result file: the machine,\n"
      "the build (read from the program itself), the settings, every run's table and console output,\n"
      "and warnings about what makes the times less trustworthy. Prints the medians and spread.\n",
      program);
  plimbench::companions::describe(
      app, "[--runs N] [--answer MINUTES] [--memory-cap SIZE] [--name NAME] [--program PATH] [-o FILE] [--html]",
      "Exit status: 0 when the result was written, 1 when it could not be written, 2 when the\n"
      "arguments are wrong or the program carries no build facts.");
  results::PLIM_settings settings;
  settings.runs = 5;
  std::string memoryCap;
  std::string name;
  std::string programPath;
  std::string output;
  app.add_option("--runs", settings.runs, "How many times to run the program (default 5)")->check(CLI::Range(1, 1000));
  app.add_option("--answer", settings.answer, "The time limit in minutes that every run is given (default 0)");
  app.add_option("--memory-cap", memoryCap,
                 "The memory each run may take (e.g. 2G, 512MiB): a run that needs more ends at the cap");
  app.add_option("--name", name, "The machine's name in the result (default: the host's name)");
  app.add_option("--program", programPath, "The program to run (default: plimbench beside plimbench-record)");
  app.add_option("-o,--output", output, "The result file (default: NAME-DATE.json in this folder)");
  bool html = false;
  app.add_flag("--html", html, "Also write the result's page beside it (the result file's name, .html)");
  if (const auto status = plimbench::companions::parse(app, argc, argv)) return *status;
  if (!memoryCap.empty()) {
    settings.memoryCapBytes = results::parseMemorySize(memoryCap);
    if (!settings.memoryCapBytes) {
      return fail(plimbench::companions::badInputStatus,
                  "--memory-cap: '" + memoryCap + "' is no memory size (such as 2G, 512MiB or 1073741824) (see " +
                      program + " --help)");
    }
  }
  if (programPath.empty()) programPath = programBeside();

  results::PLIM_build build;
  try {
    build = results::readBuildFacts(programPath);
  } catch (const results::PLIM_refused& refused) {
    return fail(plimbench::companions::badInputStatus, refused.what());
  }

  results::PLIM_machine machine = results::thisMachine(name);
  const std::vector<std::string> machineWarnings = results::machineWarnings(machine);
  for (const std::string& warning : machineWarnings) warn(warning);

  const bool terminal = platform::standardErrorIsTerminal();
  results::PLIM_progress progress;
  if (terminal) {
    progress = [runs = settings.runs](std::int32_t run, std::optional<std::int32_t> order) {
      showProgress(run, runs, order);
    };
  }
  results::PLIM_result result = results::recordRuns({programPath, settings}, build.firstOrder, progress);
  if (terminal) std::cerr << '\n';
  machine.loadAfter = platform::loadAverage();
  for (const std::string& warning : result.warnings) warn(warning);
  result.warnings.insert(result.warnings.begin(), machineWarnings.begin(), machineWarnings.end());
  result.machine = machine;
  result.build = build;

  if (output.empty()) {
    output = results::defaultResultName(machine.name, today(),
                                        [](const std::string& file) { return std::filesystem::exists(file); });
  }
  {
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << results::writeResultFile(result);
    file.close();
    if (!file) return fail(lostOutputStatus, "the result could not be written to " + output);
  }

  if (html && writeResultPage({machine.name, output, result}) != 0) return lostOutputStatus;

  std::vector<results::PLIM_named_result> machines;
  machines.push_back({machine.name, output, result});
  std::cout << results::writeReport(results::compareMachines(std::move(machines)), results::PLIM_format::text)
            << std::flush;
  std::cerr << program << ": " << result.runs.size() << (result.runs.size() == 1 ? " run" : " runs") << " written to "
            << output << '\n';
  if (!std::cout) return fail(lostOutputStatus, "the summary could not be written to standard output");
  return 0;
}
