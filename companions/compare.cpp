// plimbench-compare: puts the results of machines side by side, each other machine's medians
// over the base's with their 95% intervals.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "gnuplot.hpp"
#include "page.hpp"
#include "results/comparison/comparison.hpp"
#include "results/comparison/history.hpp"
#include "results/formats/history_report.hpp"
#include "results/formats/html_report.hpp"
#include "results/model/input.hpp"
#include "results/formats/report.hpp"

namespace {

namespace companions = plimbench::companions;

// Turns a list of inputs into one report string and an exit status. compareMain parses the
// arguments, rejects options that conflict before any input is read, and loads the inputs in
// command-line order. It then either hands them to historyMain, which treats them as recordings
// over time, or compares them with a chosen base. Both ways end in writeOut, so a report is
// complete in memory before its first byte is written. Warnings and errors go to standard error,
// which keeps a report on standard output clean for a pipe.
constexpr const char* program = "plimbench-compare";

// The report written to `output` or standard output; the status to end with.
int writeOut(const std::string& output, const std::string& report) {
  if (!output.empty()) {
    // writeWhole returns a reason only on failure, so a value here means that the file was not
    // written.
    if (const auto why = companions::writeWhole(output, report)) {
      return companions::fail(program, companions::failedStatus, "cannot write '" + output + "': " + *why);
    }
    return 0;
  }
  // The flush pushes buffered text out now, so that a full disk or a failed device shows in the
  // stream's state below instead of after status 0 was already decided.
  std::cout << report << std::flush;
  if (!std::cout) {
    return companions::fail(program, companions::failedStatus, "the comparison could not be written to standard output");
  }
  return 0;
}

// Gives 2 when the recordings are refused as a history, 1 when the report cannot be written or the
// newest recording is slower than allowed, and 0 otherwise. The report is written before the
// slowness check, so a run that ends with 1 for slowness has still delivered it.
int historyMain(std::vector<plimbench::results::NamedResult> recordings, bool mixedMachines,
                std::optional<double> failSlower, const std::string& formatName, const std::string& output,
                const std::string& title) {
  namespace results = plimbench::results;
  results::History history;
  try {
    history = results::historyOf(std::move(recordings), mixedMachines);
  } catch (const results::Refused& refused) {
    // The hint depends on the wording of the refusal: if the phrase searched for here changes
    // where it is thrown, the hint disappears without any error.
    const std::string why = refused.what();
    return companions::fail(program, companions::badInputStatus,
                            why + (why.find("more than one machine") != std::string::npos
                                       ? " (--mixed-machines shows them as one history all the same)"
                                       : ""));
  }
  std::string report;
  if (formatName == "html") {
    results::Page page;
    page.title = title;
    page.version = PLIMBENCH_VERSION;
    results::drawHistoryChart(history, page, companions::drawChart);
    // A chart that could not be drawn costs a warning, not the page: the report is still written
    // and the status stays as it would have been.
    for (const std::string& failure : results::chartFailureLines(page)) {
      companions::say(program, "warning: the page lacks " + failure);
    }
    report = results::historyPage(history, page);
  } else {
    // Only text is left for the last branch, because compareMain lets no format but text, json and
    // html through with --history.
    report = formatName == "json" ? results::historyJson(history) : results::historyText(history);
  }
  if (const int status = writeOut(output, report); status != 0) return status;
  // Tests whether the option was given, not its value: --fail-slower 0 still runs the check, with
  // a threshold of zero percent.
  if (!failSlower) return 0;
  const std::vector<std::string> slower = results::slowerThan(history, *failSlower);
  for (const std::string& sentence : slower) std::cerr << program << ": " << sentence << '\n';
  return slower.empty() ? 0 : companions::failedStatus;
}

int compareMain(int argc, char** argv) {
  namespace results = plimbench::results;
  CLI::App app(
      "Puts the results of machines side by side: per matrix order and method each machine's median\n"
      "time and its spread over the runs, and each other machine's median over BASE's with a 95%\n"
      "interval; ~ marks a ratio whose interval holds 1 (no clear difference). One input alone is\n"
      "shown with each median's 95% interval.\n"
      "Each input is a result file of plimbench-record, a folder of saved runs of one machine\n"
      "(one run per .txt file), or one saved run (- for standard input). --format html writes one\n"
      "page to share, with the charts where gnuplot is installed. --history takes dated recordings of\n"
      "one machine and shows its trend and the steps in it.\n",
      program);
  // describe puts the program's name before the first usage line, so only the second line spells
  // it out; its seven leading blanks match the width of "Usage: ".
  companions::describe(
      app, "[--format text|csv|markdown|json|html|google-benchmark|bencher] [-o FILE] [--title TEXT] [--base NAME] BASE [OTHER...]\n"
      "       plimbench-compare --history [--mixed-machines] [--fail-slower PCT] [--format text|json|html] [-o FILE] RECORDING...",
      "Exit status: 0 when the comparison was written, 1 when it could not be written or (--fail-slower)\n"
      "the newest recording is clearly slower, 2 when an input cannot be read or is refused, or the\n"
      "arguments are wrong.");
  std::string formatName = "text";
  app.add_option("--format", formatName,
                 "text (the default), csv, markdown, json, html, or for dashboards google-benchmark (Google\n"
                 "Benchmark's JSON) or bencher (each median with its interval as a benchmark's measure)")
      ->check(CLI::IsMember({"text", "csv", "markdown", "json", "html", "google-benchmark", "bencher"}));
  std::string output;
  app.add_option("-o", output, "write the comparison to FILE instead of standard output");
  std::string title;
  app.add_option("--title", title, "the page's title (html; default: the machines' names)");
  std::string baseName;
  app.add_option("--base", baseName,
                 "the machine (by name or input) the others are compared and ranked to (default: the first\n"
                 "input; the ranking of three or more is then to the fastest)");
  bool history = false;
  app.add_flag("--history", history,
               "the inputs are dated recordings of one machine: its trend, in the order of recorded_at, and the\n"
               "steps in it");
  bool mixedMachines = false;
  app.add_flag("--mixed-machines", mixedMachines, "--history: go on where the recordings are of more than one machine");
  // Optional rather than a plain number, so that leaving the option out differs from giving 0,
  // which the range accepts.
  std::optional<double> failSlower;
  app.add_option("--fail-slower", failSlower,
                 "--history: end with status 1 where the newest recording is clearly slower than the one before\n"
                 "by more than PCT percent")
      ->check(CLI::Range(0.0, 1000.0));
  std::vector<std::string> inputs;
  // At least one input and no upper limit: the -1 lifts the maximum.
  app.add_option("inputs", inputs, "BASE, then the other machines, if any")->required()->expected(1, -1);
  if (const auto status = companions::parse(app, argc, argv)) {
    return *status;
  }

  // With both options given, the message names --fail-slower only.
  if (!history && (mixedMachines || failSlower)) {
    return companions::fail(program, companions::badInputStatus,
                            std::string(failSlower ? "--fail-slower" : "--mixed-machines") + " needs --history");
  }
  if (history && (!baseName.empty() || (formatName != "text" && formatName != "json" && formatName != "html"))) {
    return companions::fail(program, companions::badInputStatus,
                            !baseName.empty() ? "--history takes no --base: the first recording is the base"
                                              : "--history writes text, json or html, not " + formatName);
  }

  std::vector<results::NamedResult> machines;
  try {
    // The order is kept because positions carry meaning later: choices.base is an index into this
    // list. One refused input ends the program, even if the others could be read.
    for (const std::string& input : inputs) {
      machines.push_back(results::readInput(input));
    }
  } catch (const results::Refused& refused) {
    return companions::fail(program, companions::badInputStatus, refused.what());
  }
  // The list is moved away here, so nothing below may run on this path.
  if (history) return historyMain(std::move(machines), mixedMachines, failSlower, formatName, output, title);

  results::Choices choices;
  if (!baseName.empty()) {
    // A machine matches by any of three names, but counts once even if several of them are equal
    // to the given one.
    const auto named = [&](const results::NamedResult& machine) {
      return machine.name == baseName || machine.result.machine.name == baseName || machine.source == baseName;
    };
    const auto found = std::find_if(machines.begin(), machines.end(), named);
    if (found == machines.end()) {
      return companions::fail(program, companions::badInputStatus, "--base " + baseName + ": no input of that name");
    }
    // The search above stops at the first match, so ambiguity needs its own count: two inputs that
    // both carry the name "a" give 2 for --base a and are refused rather than silently settled by
    // order.
    if (std::count_if(machines.begin(), machines.end(), named) > 1) {
      return companions::fail(program, companions::badInputStatus,
                              "--base " + baseName + ": more than one input of that name; name its file instead");
    }
    // Stored as an index, not a pointer or iterator, and taken before the list is moved into
    // compareMachines: the third input gives 2.
    choices.base = static_cast<std::size_t>(found - machines.begin());
    choices.rankToBase = true;
  }
  // The dereference of this result further down relies on the parser having admitted only listed
  // names, so a format added to that list must also be known to formatNamed.
  const auto format = results::formatNamed(formatName);
  choices.medianIntervals = format == results::Format::bencher;
  const results::Comparison comparison = results::compareMachines(std::move(machines), choices);
  std::string report;
  // HTML has its own path because charts may fail to draw; the callback reports that as a warning
  // and leaves the exit status alone.
  if (format == results::Format::html) {
    report = companions::drawnPage(results::present(comparison), title, [](const std::string& warning) {
      companions::say(program, "warning: " + warning);
    });
  } else {
    report = results::writeReport(results::present(comparison), *format);
  }
  return writeOut(output, report);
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
