// Tests of the warnings of a recording's runs: failed copies, spread, waiting for a CPU, steal,
// system time and a slow first run, each cause said once with the runs it concerns.
#include "results/recording/run_warnings.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/made_runs.hpp"
namespace plimbench::results {
namespace {

using made_runs::run;
using made_runs::together;

// The spread is the slowest minus the fastest run, taken for each order and method, and must be
// more than 5% of their median. One such finding gets a sentence with its milliseconds; several
// are joined into one sentence with the range of their shares.
TEST(RunWarnings, NamesFailedRunsAndOrdersThatSpreadTooFar) {
  struct Case {
    const char* name;
    std::vector<results::Run> runs;
    // Holds the complete expected list in order; an empty one says that nothing may be reported.
    std::vector<std::string> warnings;
  };
  // Times of 100, 106 and 101 ms spread by 6 against a limit of 5.05 and are reported; 100, 105
  // and 100 spread by exactly 5% and are not. In the joined case the shares are 60 of 1000, 200 of
  // 2000 and 500 of 6000, so 6% to 10%. A median of 99 ms is skipped even with a spread of 11 ms,
  // while one of 100 ms is judged.
  const Case cases[] = {
      {"steady runs, one at the cap",
       {run(Ending::normal, 0, {{22, 1000, std::nullopt}}), run(Ending::memoryCap, 3, {{22, 1050, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1020, std::nullopt}})},
       {}},
      {"a spread just over 5% of the median, per method",
       {run(Ending::normal, 0, {{9, 100, 20}}), run(Ending::normal, 0, {{9, 106, 20}}),
        run(Ending::normal, 0, {{9, 101, 20}})},
       {"order 9, PLIM: the 3 runs spread by 6 ms, more than 5% of their median of 101 ms"}},
      {"spreads at several orders said once, with the range of their share of the median",
       {run(Ending::normal, 0, {{21, 1000, 3000}, {22, 2000, 6000}}), run(Ending::normal, 0, {{21, 1060, 3000}, {22, 2200, 6500}}),
        run(Ending::normal, 0, {{21, 1000, 3000}, {22, 2000, 6000}})},
       {"at order 21 PLIM, 22 PLIM and 22 Laplace the runs spread by 6% to 10% of their median, more than 5%: the "
        "machine was busy or changed its speed between runs"}},
      {"a single run of an order says nothing of its spread",
       {run(Ending::normal, 0, {{22, 1000, std::nullopt}, {23, 2000, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1000, std::nullopt}})},
       {}},
      // The median as the comparison's table prints it: whole, or with the half of an even count.
      {"a median between two runs",
       {run(Ending::normal, 0, {{22, 1000, std::nullopt}}), run(Ending::normal, 0, {{22, 1135, std::nullopt}})},
       {"order 22, PLIM: the 2 runs spread by 135 ms, more than 5% of their median of 1067.5 ms"}},
      {"a spread of exactly 5% of the median",
       {run(Ending::normal, 0, {{22, 100, 2000}}), run(Ending::normal, 0, {{22, 105, 2100}}),
        run(Ending::normal, 0, {{22, 100, 2000}})},
       {}},
      {"medians under 100 ms are too short to tell 5% apart; 100 ms is not",
       {run(Ending::normal, 0, {{10, 0, 1}, {20, 99, 50}, {21, 100, 200}}),
        run(Ending::normal, 0, {{10, 1, 0}, {20, 110, 60}, {21, 106, 200}}),
        run(Ending::normal, 0, {{10, 0, 0}, {20, 99, 55}, {21, 100, 200}})},
       {"order 21, PLIM: the 3 runs spread by 6 ms, more than 5% of their median of 100 ms"}},
      {"every kind of failed run, each with the reason the recording kept, or its ending's",
       {run(Ending::outOfMemory, 3, {}),
        run(Ending::failed, 1, {},
            "ended with exit status 1; it last said: plimbench: the table could not be written to standard output: "
            "No space left on device"),
        run(Ending::failed, 134, {})},
       {"run 1 ran out of memory without a memory cap (exit status 3); its times up to there count",
        "run 2 failed: ended with exit status 1; it last said: plimbench: the table could not be written to standard "
        "output: No space left on device",
        "run 3 failed: ended with exit status 134"}},
      {"a copy that failed, by its run and copy",
       {together({run(Ending::normal, 0, {{22, 1000, std::nullopt}}), run(Ending::timedOut, -1, {})})},
       {"run 1, copy 2 failed: ran over its time limit and was ended"}},
  };
  for (const Case& entry : cases) {
    // Compares whole lists, so an extra warning, a missing one or a different order fails alike.
    EXPECT_EQ(runWarnings(entry.runs), entry.warnings) << entry.name;
  }
}

// A run of one copy that ended normally with an empty table: with no times there is nothing to say
// about spread or a slow first run, and only the resource figures can cause a warning.
results::Run used(Resources resources) {
  results::Run result = run(Ending::normal, 0, {});
  result.copies[0].resources = resources;
  return result;
}

// Time on a CPU is user plus system time; a caller makes a run that waited by choosing a wall time
// above that sum. The 300 minor faults and a steal share of zero are starting values the tests
// overwrite where they matter.
Resources resources(double wall, double user, double system) {
  Resources figures;
  figures.wallSeconds = wall;
  figures.userSeconds = user;
  figures.systemSeconds = system;
  figures.minorFaults = 300;
  figures.stealShare = 0.0;
  return figures;
}

// A copy is reported when its wall time is more than 10% above its CPU time, when the system took
// more than 10%, or when steal is above 2%. The cases on either side of a limit show that the
// limit itself is still accepted.
TEST(RunWarnings, ExplainTheTimeFromTheResourcesOfEachRun) {
  // User and system time add up to the wall time of 2.5 s and the system part is only 4%, so steal
  // is the sole cause left to report.
  Resources steal = resources(2.5, 2.4, 0.1);
  steal.stealShare = 0.03;
  Resources stealAtTheLimit = steal;
  stealAtTheLimit.stealShare = 0.02;
  // 250 minor and 50 major faults add up to the same 300 as in the plain case, so the shared text
  // in `memory`, with its total and time per fault, fits both.
  Resources major = resources(2.5, 2.05, 0.45);
  major.minorFaults = 250;
  major.majorFaults = 50;
  // The system share stays at 18% but there are no faults to divide it by, so the warning must
  // take another form and point to the context switches.
  Resources noFaults = resources(2.5, 2.05, 0.45);
  noFaults.minorFaults = 0;
  noFaults.voluntarySwitches = 3;
  noFaults.involuntarySwitches = 40;
  // Would break each limit if it were long enough: 0.9 s of wall time against 0.6 s on a CPU, most
  // of that in the system, and half the machine's time stolen. Being shorter than a second, it
  // must stay silent.
  Resources shortRun = resources(0.9, 0.1, 0.5);
  shortRun.stealShare = 0.5;

  // Starts with a space because the cases put the name of the run or copy in front. The figures
  // belong to resources(2.5, 1.875, 0.125): 2.5 s over 2.0 s is 25% more.
  const std::string waited = " waited for a CPU: 2.50 s of wall time against 2.00 s on a CPU, 25% more; other programs "
                             "or the host took the CPU from it: close them, run fewer copies than CPUs, or record on a "
                             "quieter machine";
  // Worked from resources(2.5, 2.05, 0.45): 0.45 of 2.5 s is 18%, and 0.45 s over 300 faults is
  // 1.5 ms each.
  const std::string memory = "the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 300 page faults, "
                             "about 1.5 ms each";
  const std::string unproven = "; whether huge pages change that shows only beside runs of the program with them "
                               "switched off (plimbench-record --huge-pages on and off, in turns)";
  struct Case {
    const char* name;
    std::vector<results::Run> runs;
    std::vector<std::string> warnings;
  };
  // Copies with the same cause share one sentence. In the case of six runs, numbers 2, 3, 4 and 6
  // have 25%, 32% or 72% more wall time than 2 s or less on a CPU, hence "runs 2 to 4 and 6" and
  // "25% to 72%". Steal concerns the whole machine, so it is told by run and only once, even if
  // both copies saw it.
  const Case cases[] = {
      {"a run on a CPU all the time, a tenth of it in the system", {used(resources(2.5, 2.25, 0.25))}, {}},
      {"wall time exactly 10% above the time on a CPU", {used(resources(2.2, 1.875, 0.125))}, {}},
      {"wall time 25% above the time on a CPU", {used(resources(2.5, 1.875, 0.125))}, {"run 1" + waited}},
      {"steal at 2% of the machine's time", {used(stealAtTheLimit)}, {}},
      {"steal above 2%",
       {used(steal)},
       {"the host took 3% of the machine's time during run 1 (steal): other guests used its CPUs; record when the "
        "host is quieter, or on a machine with dedicated CPUs"}},
      {"system time at 18%, page faults to blame",
       {used(resources(2.5, 2.05, 0.45))},
       {memory + unproven}},
      {"system time at 18%, some of the faults major",
       {used(major)},
       {memory + ", 50 of them major (read from disk or swap): the machine is short of memory; free memory or "
                 "record a lower order"}},
      {"system time at 18%, a few major faults among many",
       {[] {
         results::Run run = used(resources(2.5, 2.05, 0.45));
         // The total counts both kinds: 2000 + 19 = 2019 faults, so 0.45 s makes about 0.22 ms
         // each. 19 major faults are under 1% of them, too few to blame a shortage of memory.
         run.copies[0].resources->minorFaults = 2000;
         run.copies[0].resources->majorFaults = 19;
         return run;
       }()},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 2019 page faults, about 0.22 ms each" +
        unproven}},
      {"system time at 18%, 5% of the faults major: short of memory",
       {[] {
         results::Run run = used(resources(2.5, 2.05, 0.45));
         // 100 of 2000 faults are exactly 5%, and here the advice does turn to a shortage of
         // memory. The time per fault is 0.225 ms, printed as 0.23.
         run.copies[0].resources->minorFaults = 1900;
         run.copies[0].resources->majorFaults = 100;
         return run;
       }()},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 2000 page faults, about 0.23 ms each, 100 "
        "of them major (read from disk or swap): the machine is short of memory; free memory or record a lower order"}},
      {"system time at 18% in many cheap faults of small pages",
       {[] {
         results::Run run = used(resources(2.5, 2.05, 0.45));
         // 0.45 s over 90000 faults is 0.005 ms each. However cheap a single fault is, the share
         // of 18% is what causes the warning.
         run.copies[0].resources->minorFaults = 90000;
         return run;
       }()},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 90000 page faults, about 0.005 ms each" +
        unproven}},
      {"system time at 18% without a page fault",
       {used(noFaults)},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) not in page faults (there were none): look for what else "
        "the system did for it, such as 3 voluntary and 40 involuntary context switches"}},
      {"a run under a second says nothing of this", {used(shortRun)}, {}},
      {"a run ended at its time limit waited for nothing but itself",
       {[] {
         // 2.01 s of wall time against 0.01 s on a CPU would look like an extreme wait, so this
         // case shows that the ending is considered first.
         results::Run hung = used(resources(2.01, 0.005, 0.005));
         hung.copies[0].ending = Ending::timedOut;
         hung.copies[0].exitStatus = -1;
         return hung;
       }()},
       {"run 1 failed: ran over its time limit and was ended"}},
      {"steal once a run, however many copies saw it, after what each copy took",
       {together({used(steal), used(resources(2.5, 1.875, 0.125))}), together({used(steal), used(stealAtTheLimit)})},
       {"run 1, copy 2" + waited,
        "the host took 3% of the machine's time during runs 1 and 2 (steal): other guests used its CPUs; record when "
        "the host is quieter, or on a machine with dedicated CPUs"}},
      {"one cause in several runs said once, with the runs and the range of its figures",
       {used(resources(2.5, 2.4, 0.1)), used(resources(2.64, 2.0, 0.0)), used(resources(3.44, 2.0, 0.0)),
        used(resources(2.5, 2.0, 0.0)), used(resources(2.5, 2.4, 0.1)), used(resources(2.5, 1.875, 0.125))},
       {"runs 2 to 4 and 6 waited for a CPU: 25% to 72% more wall time than CPU time; other programs or the host took "
        "the CPU from them: close them, run fewer copies than CPUs, or record on a quieter machine"}},
      {"several causes, each said once in the order found",
       {used(major), used(resources(2.5, 1.875, 0.125)), used(major), used(resources(2.5, 1.875, 0.125))},
       {"the system spent 18% of runs 1 and 3 providing memory, many of its page faults major (read from disk or "
        "swap): the machine is short of memory; free memory or record a lower order",
        "runs 2 and 4 waited for a CPU: 25% more wall time than CPU time; other programs or the host took the CPU "
        "from them: close them, run fewer copies than CPUs, or record on a quieter machine"}},
      {"copies of one cause listed by name",
       {together({used(resources(2.5, 1.875, 0.125)), used(resources(2.5, 2.4, 0.1))}),
        together({used(resources(2.5, 2.4, 0.1)), used(resources(2.5, 1.875, 0.125))})},
       {"run 1, copy 1 and run 2, copy 2 waited for a CPU: 25% more wall time than CPU time; other programs or the host "
        "took the CPU from them: close them, run fewer copies than CPUs, or record on a quieter machine"}},
      {"the second copy of the second run waited",
       {together({used(resources(2.5, 2.4, 0.1)), used(resources(2.5, 2.4, 0.1))}),
        together({used(resources(2.5, 2.4, 0.1)), used(resources(2.5, 1.875, 0.125))})},
       {"run 2, copy 2" + waited}},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(runWarnings(entry.runs), entry.warnings) << entry.name;
  }
}

// Two programs of one recording, huge pages as built and switched off, each run for a second
// and more with a tenth of it and more in the system.
TEST(RunWarnings, PageFaultsAreToldAsMeasuredAndNeverWithOppositeAdvice) {
  // User time is what the system leaves of the wall time, so the two add up to it and no warning
  // about waiting can mix in. The fault count replaces the 300 set by resources().
  const auto faulted = [](double wall, double system, std::uint64_t faults) {
    Resources figures = resources(wall, wall - system, system);
    figures.minorFaults = faults;
    return used(figures);
  };
  // The runs of one program: the same faults at 0.095 and 0.16 ms each, either side of what
  // once set huge pages given slowly apart from small ones.
  const std::vector<results::Run> huge = {faulted(1.2, 0.1216, 1280), faulted(1.5, 0.2048, 1280)};
  // Both shares, 0.12 of 1.1 s and 0.14 of 1.3 s, round to 11%, so one figure is printed where the
  // other program has a range. The faults differ and are given as 53000 to 54000.
  const std::vector<results::Run> small = {faulted(1.1, 0.12, 53000), faulted(1.3, 0.14, 54000)};
  // Each entry names a program, says whether huge pages are as built, and points to its runs. The
  // vectors are not copied here, so `huge` and `small` have to outlive the cases.
  const std::vector<ProgramRuns> both = {{"on", true, &huge}, {"off", false, &small}};
  // With two runs each, a median is the mean of both: 1.2 and 1.5 s give 1.35 s, 0.1216 and 0.2048
  // s give 0.1632 s, printed as 0.16, and 53000 and 54000 faults give 53500.
  const std::string sideBySide = "; the median runs of this recording: on (huge pages as built) 1.35 s, 0.16 s of it "
                                 "in the system, 1280 page faults; off (huge pages switched off) 1.20 s, 0.13 s of it "
                                 "in the system, 53500 page faults";
  struct Case {
    const char* name;
    const std::vector<results::Run>* runs;
    // All programs of the recording, including the one being judged; empty when there is nothing
    // to compare with.
    std::vector<ProgramRuns> recording;
    std::vector<std::string> warnings;
  };
  // The comparison appears only if the recording holds both settings, and it is word for word the
  // same whichever program is judged. With one setting alone, be it on or off, the text says
  // instead which recording would settle the question.
  const Case cases[] = {
      {"huge pages given slowly and quickly, one program alone: the figures, and no advice", &huge, {},
       {"the system spent 10% to 14% of runs 1 and 2 providing memory: 1280 page faults, about 0.095 to 0.16 ms each; "
        "whether huge pages change that shows only beside runs of the program with them switched off "
        "(plimbench-record --huge-pages on and off, in turns)"}},
      {"huge pages as built beside switched off: the same side by side for both", &huge, both,
       {"the system spent 10% to 14% of runs 1 and 2 providing memory: 1280 page faults, about 0.095 to 0.16 ms each" +
        sideBySide}},
      {"switched off beside as built", &small, both,
       {"the system spent 11% of runs 1 and 2 providing memory: 53000 to 54000 page faults, about 0.0023 to 0.0026 "
        "ms each" +
        sideBySide}},
      {"a recording of one setting only says what it cannot show", &small, {{"off", false, &small}},
       {"the system spent 11% of runs 1 and 2 providing memory: 53000 to 54000 page faults, about 0.0023 to 0.0026 "
        "ms each; whether huge pages change that shows only beside runs of the program with them switched off "
        "(plimbench-record --huge-pages on and off, in turns)"}},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(runWarnings(*entry.runs, entry.recording), entry.warnings) << entry.name;
  }
}

// The first run must be slower than the slowest later one by more than the later runs' own spread,
// and more than 5% above their median. At least four later runs have to have reached the order.
TEST(RunWarnings, NameAFirstRunSlowerThanEveryLaterOne) {
  // Takes the PLIM times as one flat list, copy after copy: with 2 copies a run, the first two
  // times belong to run 1, the next two to run 2. All times are at order 22, and `first` is the
  // ending of the copies of run 1.
  const auto times = [](std::vector<std::int64_t> plim, std::int32_t copies = 1, Ending first = Ending::normal) {
    std::vector<results::Run> runs;
    for (std::size_t index = 0; index < plim.size(); ++index) {
      // A new run is opened before the first of its copies is added, so runs.back() below always
      // exists.
      if (index % static_cast<std::size_t>(copies) == 0) runs.emplace_back();
      const results::Run made = run(index < static_cast<std::size_t>(copies) ? first : Ending::normal,
                                    first == Ending::failed ? 1 : 0, {{22, plim[index], std::nullopt}});
      // run() makes a whole run of one copy; only that copy is taken and put into the run being
      // filled.
      runs.back().copies.push_back(made.copies[0]);
    }
    return runs;
  };
  const std::string advice = " over their median: a first run pays for what later ones find ready (the program read "
                             "from disk, memory the host has yet to give, a CPU clock still rising); run the program "
                             "once before recording";
  struct Case {
    const char* name;
    std::vector<results::Run> runs;
    std::optional<std::string> warning;
  };
  // Later runs from 990 to 1060 ms spread by 70, so 1130 is just at the limit and 1131 beyond it.
  // In the case with copies the later runs' slowest are 1010, 1010, 1000 and 1000, with a median
  // of 1005; run 1's slowest of 1300 is 29% above that.
  const Case cases[] = {
      {"a fifth slower than the median of the rest", times({1200, 1000, 1010, 990, 1000}),
       "run 1 was slower than every later run at order 22 PLIM, by up to 20%" + advice},
      {"exactly 5% slower", times({1050, 1000, 1000, 1000, 1000}), std::nullopt},
      {"just over 5% slower", times({1051, 1000, 1000, 1000, 1000}),
       "run 1 was slower than every later run at order 22 PLIM, by up to 5%" + advice},
      {"a later run slower still", times({1200, 1000, 1300, 990, 1000}), std::nullopt},
      {"beyond the slowest later run by exactly their own spread of 70 ms", times({1130, 1000, 1060, 990, 1000}),
       std::nullopt},
      {"just beyond the later runs' own spread", times({1131, 1000, 1060, 990, 1000}),
       "run 1 was slower than every later run at order 22 PLIM, by up to 13%" + advice},
      {"three later runs are too few to show their spread", times({1200, 1000, 1000, 1000}), std::nullopt},
      {"too short to tell", times({90, 50, 50, 50, 50}), std::nullopt},
      {"copies: the first run's slowest against the later runs' slowest",
       times({1000, 1300, 1000, 1010, 1010, 990, 990, 1000, 1000, 1000}, 2),
       "run 1 was slower than every later run at order 22 PLIM, by up to 29%" + advice},
      {"a first run that failed is told of as such", times({1200, 1000, 1010, 990, 1000}, 1, Ending::failed),
       std::nullopt},
      // Five runs, but at order 23 the first is compared with fewer later ones than it needs.
      {"an order three later runs reached",
       {run(Ending::normal, 0, {{22, 1000, std::nullopt}, {23, 2600, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1000, std::nullopt}, {23, 2000, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1000, std::nullopt}, {23, 2000, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1000, std::nullopt}, {23, 2000, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1000, std::nullopt}})},
       std::nullopt},
      {"an order no later run reached",
       {run(Ending::normal, 0, {{22, 1000, std::nullopt}, {23, 2600, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1000, std::nullopt}}), run(Ending::normal, 0, {{22, 1000, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1000, std::nullopt}}), run(Ending::normal, 0, {{22, 1000, std::nullopt}})},
       std::nullopt},
  };
  for (const Case& entry : cases) {
    std::optional<std::string> found;
    for (const std::string& warning : runWarnings(entry.runs)) {
      // Such a slow first run also makes the order spread by more than 5%, and a failed one is
      // reported too. Only the sentence about the first run is kept, so these cases do not depend
      // on the other warnings.
      if (warning.starts_with("run 1 was slower")) found = warning;
    }
    EXPECT_EQ(found, entry.warning) << entry.name;
  }
}

}  // namespace
}  // namespace plimbench::results
