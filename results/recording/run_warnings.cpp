// The warnings of a recording's runs.
#include "results/recording/run_warnings.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "results/model/times.hpp"
#include "results/model/wording.hpp"
#include "results/statistics/statistics.hpp"

namespace plimbench::results {
namespace {

// Takes a fraction, not a percentage: 0.078 prints as "8%". The rounded text also decides in
// groupedWarnings whether two figures count as one.
std::string percent(double share) { return printed("%.0f%%", 100 * share); }
std::string seconds(double value) { return printed("%.2f s", value); }

// Why a run spent its system time, from its page faults.
std::string systemCause(const Resources& used) {
  const std::uint64_t faults = used.minorFaults + used.majorFaults;
  // Returns before the cost per fault is worked out below, which divides by the number of faults.
  if (faults == 0) {
    return "not in page faults (there were none): look for what else the system did for it, such as " +
           std::to_string(used.voluntarySwitches) + " voluntary and " + std::to_string(used.involuntarySwitches) +
           " involuntary context switches";
  }
  // The cost is the whole system time shared out over the faults: 2 s over 400000 faults is 1000 *
  // 2 / 400000 = 0.005 ms each. System time spent on other work is in it too, hence "about".
  std::string cause = "providing memory: " + std::to_string(faults) + " page faults, about " +
                      printed("%.2g", 1000 * used.systemSeconds / static_cast<double>(faults)) + " ms each";
  // A few major faults are the program's own pages read back after its start; short of memory
  // means a real share of them.
  if (used.majorFaults > 0 && used.majorFaults * 100 >= faults) {
    return cause + ", " + std::to_string(used.majorFaults) +
           " of them major (read from disk or swap): the machine is short of memory; free memory or record a "
           "lower order";
  }
  return cause;
}

// Why a run spent its system time, as a kind that runs can share. Minor faults are one kind
// whatever they cost each: the cost says what the system did (small pages, or huge ones given
// slowly), not which pages would have been faster.
std::string systemKind(const Resources& used) {
  const std::uint64_t faults = used.minorFaults + used.majorFaults;
  if (faults == 0) return "system";
  // The same 1% test as in systemCause, and the two must stay alike, or a finding would be grouped
  // under one cause and worded with another. With 5000 faults in all, 50 major ones reach it (50 *
  // 100 >= 5000) and 49 do not. Multiplying keeps the test in whole numbers.
  if (used.majorFaults > 0 && used.majorFaults * 100 >= faults) return "system-major";
  // groupedWarnings compares these strings literally: this one gets the evidence on huge pages and
  // a range of fault counts, so a renamed kind has to be changed there as well.
  return "system-faults";
}

// Takes a copy because it sorts. The list must not be empty: with no values the even branch would
// read before the first element. For 1, 2, 4 and 9 it gives (2 + 4) / 2 = 3.
double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The median run of a program, in its copies' resources, for the side by side of huge pages.
std::optional<std::string> medianRunText(const ProgramRuns& program) {
  // One entry per copy goes into each of the three lists, and each list gets its own median, so
  // the three figures in the text need not come from the same copy or run.
  std::vector<double> wall;
  std::vector<double> system;
  std::vector<double> faults;
  for (const Run& run : *program.runs) {
    if (!counts(run)) continue;
    for (const Copy& copy : run.copies) {
      if (!copy.resources) continue;
      wall.push_back(copy.resources->wallSeconds);
      system.push_back(copy.resources->systemSeconds);
      faults.push_back(static_cast<double>(copy.resources->minorFaults + copy.resources->majorFaults));
    }
  }
  // The lists are filled together, so one check covers all three and keeps medianOf from an empty
  // list.
  if (wall.empty()) return std::nullopt;
  // Just a hugePages equal to false reads as switched off; anything else reads as built.
  // pageEvidence sorts the texts by the same test.
  return program.name + " (huge pages " + (program.hugePages == false ? "switched off" : "as built") + ") " +
         seconds(medianOf(wall)) + ", " + seconds(medianOf(system)) + " of it in the system, " +
         printed("%.0f", medianOf(faults)) + " page faults";
}

// What the recording shows of huge pages, for the end of a warning about page faults.
std::string pageEvidence(const std::vector<ProgramRuns>& recording) {
  std::vector<std::string> asBuilt;
  std::vector<std::string> switchedOff;
  for (const ProgramRuns& program : recording) {
    // medianRunText dereferences the pointer, so a program without runs has to be left out before
    // the call.
    if (program.runs == nullptr) continue;
    if (std::optional<std::string> text = medianRunText(program)) {
      (program.hugePages == false ? switchedOff : asBuilt).push_back(std::move(*text));
    }
  }
  // A comparison needs a median run on both sides. With one side missing, the warning says how to
  // record the other instead of quoting a figure that proves nothing.
  if (asBuilt.empty() || switchedOff.empty()) {
    return "; whether huge pages change that shows only beside runs of the program with them switched off "
           "(plimbench-record --huge-pages on and off, in turns)";
  }
  std::string text;
  // Programs as built come first, then those switched off, whatever their order in the recording.
  for (const std::vector<std::string>* side : {&asBuilt, &switchedOff}) {
    for (const std::string& program : *side) text += (text.empty() ? "" : "; ") + program;
  }
  // Begins with a semicolon because the text is appended to a warning that is already a whole
  // sentence.
  return "; the median runs of this recording: " + text;
}

// The warnings of one run's resources, as findings that groupedWarnings puts together.
void resourceWarnings(std::size_t run, const std::string& name, const Resources& used, std::vector<RunFinding>& findings) {
  // Leaves out short runs, where small absolute times would make large shares.
  if (used.wallSeconds < resourceFloorSeconds) return;
  const double processor = used.userSeconds + used.systemSeconds;
  if (used.wallSeconds > processor * (1 + waitLimit)) {
    // The figure is the extra wall time as a share of CPU time: 12 s of wall time against 10 s on
    // a CPU gives 12 / 10 - 1 = 0.2, "20% more". The long text is used when this is the sole
    // finding of its kind; otherwise groupedWarnings writes its own from the figure and the label.
    findings.push_back({"wait", run, name, used.wallSeconds / processor - 1,
                        name + " waited for a CPU: " + seconds(used.wallSeconds) + " of wall time against " +
                            seconds(processor) + " on a CPU, " + percent(used.wallSeconds / processor - 1) +
                            " more; other programs or the host took the CPU from it: close them, run fewer copies than "
                            "CPUs, or record on a quieter machine"});
  }
  // Measured against wall time, not CPU time: 3 s in the system of a 10 s run is 30%. This test is
  // separate from the one for waiting, so one copy can yield both findings.
  if (used.systemSeconds > systemLimit * used.wallSeconds) {
    const std::uint64_t faults = used.minorFaults + used.majorFaults;
    // The kind follows the cause, so runs short of memory are not merged with runs that had minor
    // faults alone. The last two values feed the ranges of a merged warning; without faults the
    // cost is set to 0 rather than divided by zero.
    findings.push_back({systemKind(used), run, name, used.systemSeconds / used.wallSeconds,
                        "the system spent " + percent(used.systemSeconds / used.wallSeconds) + " of " + name + " (" +
                            seconds(used.systemSeconds) + " of " + seconds(used.wallSeconds) + ") " + systemCause(used),
                        faults, faults == 0 ? 0 : 1000 * used.systemSeconds / static_cast<double>(faults)});
  }
}

// Steal is the machine's, the same for every copy of a run: one finding a run, of its most.
void stealWarnings(const std::vector<Run>& runs, std::vector<RunFinding>& findings) {
  for (std::size_t index = 0; index < runs.size(); ++index) {
    // Stays empty until a long enough copy reports a share, which keeps "not measured" apart from
    // a measured 0.
    std::optional<double> most;
    for (const Copy& copy : runs[index].copies) {
      const std::optional<Resources>& used = copy.resources;
      if (!used || used->wallSeconds < resourceFloorSeconds || !used->stealShare) continue;
      most = std::max(most.value_or(0.0), *used->stealShare);
    }
    if (!most || *most <= stealLimit) continue;
    // Runs are numbered from 1 in the texts. The label has to be exactly "run " and that number,
    // since groupedWarnings tests for this form before it writes a list such as "runs" with their
    // numbers.
    findings.push_back({"steal", index + 1, "run " + std::to_string(index + 1), *most,
                        "the host took " + percent(*most) + " of the machine's time during run " +
                            std::to_string(index + 1) +
                            " (steal): other guests used its CPUs; record when the host is quieter, or on a machine with "
                            "dedicated CPUs"});
  }
}

// The first run, timed by its slowest copy, against every later one, at each order and method
// where all of them count.
std::optional<std::string> firstRunWarning(const std::vector<Run>& runs) {
  // Each run's time per order and method: its slowest copy's, where the run counts.
  std::vector<std::map<CellKey, std::int64_t>> times;
  for (const Run& run : runs) {
    // The entry is added before the check below, so that times[i] stays the table of runs[i]. A
    // first run that does not count leaves times[0] empty, and the loop over it then finds nothing
    // to warn of.
    auto& slowest = times.emplace_back();
    if (!counts(run)) continue;
    for (const Copy& copy : run.copies) {
      for (const Row& row : copy.table) {
        for (const Method method : methods) {
          if (const auto time = cellOf(row, method)) {
            // emplace inserts the time where the cell is new and otherwise leaves the old one,
            // which is then raised if this copy was slower: copies at 500 and 520 ms leave 520.
            const auto [at, added] = slowest.emplace(CellKey{row.order, method}, *time);
            if (!added) at->second = std::max(at->second, *time);
          }
        }
      }
    }
  }
  // One first run and at least firstRunOthers later ones are needed; this counts runs, while the
  // check inside the loop counts those that have a time for the cell.
  if (times.size() < 1 + firstRunOthers) return std::nullopt;
  std::vector<std::string> orders;
  double most = 0;
  for (const auto& [key, first] : times[0]) {
    std::vector<std::int64_t> rest;
    for (std::size_t run = 1; run < times.size(); ++run) {
      if (const auto found = times[run].find(key); found != times[run].end()) rest.push_back(found->second);
    }
    if (rest.size() < firstRunOthers) continue;
    // With later runs at 1000, 1010, 1020 and 1030 ms, the spread is 30 ms. A first run of 1100
    // lies 70 ms beyond the slowest and passes that test; one of 1055 lies 25 ms beyond and is
    // dropped, though it was the slowest of all.
    const Summary others = summarise(rest);
    // Beyond the slowest later run by more than the later runs spread among themselves: where
    // all runs are alike, that befalls the first of five by chance at 3 to 5% of orders, where
    // merely being the slowest would at 20%.
    if (others.median < spreadFloorMs || first - others.most <= others.most - others.least ||
        static_cast<double>(first) <= others.median * (1 + spreadLimit)) {
      continue;
    }
    orders.push_back(std::to_string(key.first) + " " + std::string(methodName(key.second)));
    // Against the median of the later runs: 1100 over 1015 gives 0.084, so "8%". The warning names
    // the largest such excess over all listed orders.
    most = std::max(most, static_cast<double>(first) / others.median - 1);
  }
  if (orders.empty()) return std::nullopt;
  std::string list;
  for (const std::string& order : orders) list += (list.empty() ? "" : ", ") + order;
  return "run 1 was slower than every later run at " + std::string(orders.size() == 1 ? "order " : "orders ") + list +
         ", by up to " + percent(most) + " over their median: a first run pays for what later ones find ready (the "
         "program read from disk, memory the host has yet to give, a CPU clock still rising); run the program once "
         "before recording";
}

}  // namespace

// Merges findings of one kind into one warning, so that a fault shared by many runs is told once.
// A kind with a single finding keeps that finding's own text. Warnings come in the order in which
// their kinds first appear in `findings`.
std::vector<std::string> groupedWarnings(const std::vector<RunFinding>& findings, const std::string& evidence) {
  std::vector<std::string> kinds;
  for (const RunFinding& finding : findings) {
    if (std::find(kinds.begin(), kinds.end(), finding.kind) == kinds.end()) kinds.push_back(finding.kind);
  }
  std::vector<std::string> warnings;
  for (const std::string& kind : kinds) {
    // Points into `findings`, which is not changed here. A group is never empty, since its kind
    // was taken from one of the findings, so front() below is valid.
    std::vector<const RunFinding*> group;
    for (const RunFinding& finding : findings) {
      if (finding.kind == kind) group.push_back(&finding);
    }
    if (group.size() == 1) {
      warnings.push_back(group.front()->alone + (kind == "system-faults" ? evidence : ""));
      continue;
    }
    double least = group.front()->figure;
    double most = least;
    std::vector<std::int32_t> numbers;
    bool numbered = true;
    std::vector<std::string> labels;
    for (const RunFinding* finding : group) {
      least = std::min(least, finding->figure);
      most = std::max(most, finding->figure);
      labels.push_back(finding->label);
      numbers.push_back(static_cast<std::int32_t>(finding->run));
      // Runs named by their copies, or orders, are listed by name.
      numbered = numbered && finding->run > 0 && finding->label == "run " + std::to_string(finding->run);
    }
    std::string which;
    if (numbered) {
      which = "runs " + numbersText(numbers);
    } else {
      // Three labels read "a; b and c", or "a, b and c" for spreads, whose labels are an order and
      // a method. Spread findings carry run 0 and therefore always come this way.
      for (std::size_t i = 0; i < labels.size(); ++i) {
        which += (i == 0 ? "" : i + 1 == labels.size() ? " and " : kind == "spread" ? ", " : "; ") + labels[i];
      }
    }
    // Compares the printed texts, not the numbers: 0.071 and 0.074 both print as "7%", which would
    // otherwise read "7% to 7%".
    const std::string range = percent(least) == percent(most) ? percent(least) : percent(least) + " to " + percent(most);
    if (kind == "wait") {
      warnings.push_back(which + " waited for a CPU: " + range +
                         " more wall time than CPU time; other programs or the host took the CPU from them: close them, run "
                         "fewer copies than CPUs, or record on a quieter machine");
    } else if (kind == "steal") {
      warnings.push_back("the host took " + range + " of the machine's time during " + which +
                         " (steal): other guests used its CPUs; record when the host is quieter, or on a machine with "
                         "dedicated CPUs");
    } else if (kind == "spread") {
      warnings.push_back("at order " + which + " the runs spread by " + range +
                         " of their median, more than 5%: the machine was busy or changed its speed between runs");
    } else if (kind == "system-faults") {
      // Findings of this kind have at least one fault, as systemKind gives "system" for none, so
      // neither range starts from a placeholder 0.
      std::uint64_t fewest = group.front()->faults;
      std::uint64_t mostFaults = fewest;
      double cheapest = group.front()->msPerFault;
      double dearest = cheapest;
      for (const RunFinding* finding : group) {
        fewest = std::min(fewest, finding->faults);
        mostFaults = std::max(mostFaults, finding->faults);
        cheapest = std::min(cheapest, finding->msPerFault);
        dearest = std::max(dearest, finding->msPerFault);
      }
      const auto between = [](const std::string& low, const std::string& high) {
        return low == high ? low : low + " to " + high;
      };
      warnings.push_back("the system spent " + range + " of " + which + " providing memory: " +
                         between(std::to_string(fewest), std::to_string(mostFaults)) + " page faults, about " +
                         between(printed("%.2g", cheapest), printed("%.2g", dearest)) + " ms each" + evidence);
    } else {
      // Takes "system-major" and, as the remainder, "system". A new kind needs a branch of its own
      // above, or it would be worded as system time spent outside page faults.
      const std::string cause =
          kind == "system-major" ? "providing memory, many of its page faults major (read from disk or swap): the machine "
                                   "is short of memory; free memory or record a lower order"
                                 : "not in page faults: look for what else the system did for them, such as context switches";
      warnings.push_back("the system spent " + range + " of " + which + " " + cause);
    }
  }
  return warnings;
}

// The warnings come in a fixed order: failed and out-of-memory copies, spreads between runs,
// waiting, system time and steal, and last the slow first run. `runs` are judged; `recording`
// serves just to compare huge pages across its programs.
std::vector<std::string> runWarnings(const std::vector<Run>& runs, const std::vector<ProgramRuns>& recording) {
  std::vector<std::string> warnings;
  // The largest number of copies in any run, at least 1, so that runName is given the same count
  // for all runs, even where one holds fewer copies.
  std::size_t most = 1;
  for (const Run& run : runs) most = std::max(most, run.copies.size());
  const auto copies = static_cast<std::int32_t>(most);
  for (std::size_t index = 0; index < runs.size(); ++index) {
    for (std::size_t copy = 0; copy < runs[index].copies.size(); ++copy) {
      const Copy& ended = runs[index].copies[copy];
      const std::string name = runName(index, copy, copies);
      if (!counts(ended)) {
        warnings.push_back(name + " failed: " + failureText(ended));
      } else if (ended.ending == Ending::outOfMemory) {
        // runEnding gives this ending just where no cap was set, which is why the text can say so.
        // Such a copy still counts, so its finished orders enter the spreads below.
        warnings.push_back(name + " ran out of memory without a memory cap (exit status " +
                           std::to_string(ended.exitStatus) + "); its times up to there count");
      }
    }
  }
  std::vector<RunFinding> spreads;
  for (const auto& [key, times] : timesOf(runs)) {
    // A single time has nothing to spread against.
    if (times.size() < 2) continue;
    const Summary summary = summarise(times);
    // Short orders and a step of the clock are no spread worth a warning.
    if (summary.median < spreadFloorMs || static_cast<double>(summary.most - summary.least) < resolutionMs) continue;
    const auto spread = static_cast<double>(summary.most - summary.least);
    // At a median of 1020 ms, a 5% limit allows 51 ms, so runs from 1000 to 1080 ms, 80 ms apart,
    // would be reported as 8%. The "5%" in this text and in the merged one is written out, so a
    // change of spreadLimit has to reach both.
    if (spread <= spreadLimit * summary.median) continue;
    const std::string text = "order " + std::to_string(key.first) + ", " + std::string(methodName(key.second)) +
                             ": the " + std::to_string(summary.count) + " runs spread by " +
                             std::to_string(summary.most - summary.least) + " ms, more than 5% of their median of " +
                             milliseconds(summary.median) + " ms";
    // Run 0 marks a finding that belongs to no single run and makes groupedWarnings list it by its
    // label.
    spreads.push_back({"spread", 0, std::to_string(key.first) + " " + std::string(methodName(key.second)),
                       spread / summary.median, text});
  }
  // Grouped apart from the resource findings, which places spreads before them.
  for (std::string& warning : groupedWarnings(spreads)) warnings.push_back(std::move(warning));
  std::vector<RunFinding> findings;
  for (std::size_t index = 0; index < runs.size(); ++index) {
    // A run that failed or was ended says nothing of the machine: a program that hangs is off a
    // CPU without waiting for one.
    if (!counts(runs[index])) continue;
    for (std::size_t copy = 0; copy < runs[index].copies.size(); ++copy) {
      if (const auto& used = runs[index].copies[copy].resources) {
        resourceWarnings(index + 1, runName(index, copy, copies), *used, findings);
      }
    }
  }
  // Added after the findings of the copies, so a warning of steal follows those of waiting and
  // system time.
  stealWarnings(runs, findings);
  for (std::string& warning : groupedWarnings(findings, pageEvidence(recording))) warnings.push_back(std::move(warning));
  if (std::optional<std::string> warning = firstRunWarning(runs)) warnings.push_back(std::move(*warning));
  return warnings;
}

}  // namespace plimbench::results
