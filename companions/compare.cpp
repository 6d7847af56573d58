// plimbench-compare: puts the results of machines side by side, each other machine's medians
// over the base's with their 95% intervals.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "page.hpp"
#include "results/comparison/comparison.hpp"
#include "results/model/input.hpp"
#include "results/formats/report.hpp"

namespace {

namespace companions = plimbench::companions;

constexpr const char* program = "plimbench-compare";

int compareMain(int argc, char** argv) {
  namespace results = plimbench::results;
  CLI::App app(
      "Puts the results of two or more machines side by side: per matrix order and method each\n"
      "machine's median time and its spread over the runs, and each other machine's median over\n"
      "BASE's with a 95% interval; ~ marks a ratio whose interval holds 1 (no clear difference).\n"
      "Each input is a result file of plimbench-record, a folder of saved runs of one machine\n"
      "(one run per .txt file), or one saved run (- for standard input). --format html writes one\n"
      "page to share, with the charts where gnuplot is installed.\n",
      program);
  companions::describe(
      app, "[--format text|csv|markdown|json|html] [-o FILE] [--title TEXT] [--base NAME] BASE OTHER...",
      "Exit status: 0 when the comparison was written, 1 when it could not be written, 2 when an\n"
      "input cannot be read or is refused, or the arguments are wrong.");
  std::string formatName = "text";
  app.add_option("--format", formatName, "text (the default), csv, markdown, json or html")
      ->check(CLI::IsMember({"text", "csv", "markdown", "json", "html"}));
  std::string output;
  app.add_option("-o", output, "write the comparison to FILE instead of standard output");
  std::string title;
  app.add_option("--title", title, "the page's title (html; default: the machines' names)");
  std::string baseName;
  app.add_option("--base", baseName,
                 "the machine (by name or input) the others are compared and ranked to (default: the first\n"
                 "input; the ranking of three or more is then to the fastest)");
  std::vector<std::string> inputs;
  app.add_option("inputs", inputs, "BASE, then the other machines")->required()->expected(2, -1);
  if (const auto status = companions::parse(app, argc, argv)) {
    return *status;
  }

  std::vector<results::NamedResult> machines;
  try {
    for (const std::string& input : inputs) {
      machines.push_back(results::readInput(input));
    }
  } catch (const results::Refused& refused) {
    return companions::fail(program, companions::badInputStatus, refused.what());
  }

  results::Choices choices;
  if (!baseName.empty()) {
    const auto named = [&](const results::NamedResult& machine) {
      return machine.name == baseName || machine.result.machine.name == baseName || machine.source == baseName;
    };
    const auto found = std::find_if(machines.begin(), machines.end(), named);
    if (found == machines.end()) {
      return companions::fail(program, companions::badInputStatus, "--base " + baseName + ": no input of that name");
    }
    if (std::count_if(machines.begin(), machines.end(), named) > 1) {
      return companions::fail(program, companions::badInputStatus,
                              "--base " + baseName + ": more than one input of that name; name its file instead");
    }
    choices.base = static_cast<std::size_t>(found - machines.begin());
    choices.rankToBase = true;
  }
  const auto format = results::formatNamed(formatName);
  const results::Comparison comparison = results::compareMachines(std::move(machines), choices);
  std::string report;
  if (format == results::Format::html) {
    report = companions::drawnPage(comparison, title, [](const std::string& warning) {
      companions::say(program, "warning: " + warning);
    });
  } else {
    report = results::writeReport(comparison, *format);
  }
  if (!output.empty()) {
    if (const auto why = companions::writeWhole(output, report)) {
      return companions::fail(program, companions::failedStatus, "cannot write '" + output + "': " + *why);
    }
    return 0;
  }
  std::cout << report << std::flush;
  if (!std::cout) {
    return companions::fail(program, companions::failedStatus, "the comparison could not be written to standard output");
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
  return companions::guardedMain(program, [&] { return compareMain(argc, argv); });
}
