// What every format shows of a comparison, decided here once so that the formats only lay it out:
// the figures as read (figures.hpp), each cell's spread, interval and marks, the words of the
// legend built from the rules' own constants, the run lines, the facts shown, and the throughput
// table of copies at once. The one header of the comparison room that the formats include.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/comparison/comparison.hpp"
#include "results/comparison/copies.hpp"
#include "results/comparison/figures.hpp"
// A machine's history and the cells of each run, for the formats that write them as they are.
#include "results/comparison/history.hpp"
#include "results/comparison/ranking.hpp"
#include "results/comparison/run_cells.hpp"

namespace plimbench::results {

// A cell's spread, "1725..2884" with `between`.
std::string spreadText(const Summary& summary, const char* between);

// The spread of a cell: nothing for a single time, and "(k of n)" where the machine has fewer
// times there than runs (runs that failed or ended before that order).
std::string spreadCell(const Summary& summary, const Verdict& verdict, std::size_t runs, const char* between);

// A machine shown on its own: its medians carry intervals, and it is no one's base.
bool alone(const Comparison& comparison);

// What the figures of a machine alone are.
inline constexpr const char* aloneLegend =
    "median: over the runs that count; 95% interval: of the median, from resampling whole runs; least..most: the "
    "spread over the runs";

// The 95% interval of machine m's median in `cell`, "1003..1010" with `between`, or the reason it
// has none; "" where intervals of medians were not asked for.
std::string medianIntervalCell(const ComparedCell& cell, std::size_t m, const char* between);

// A machine alone: its facts, builds and settings, one line each, as the table of several
// machines shows them side by side.
std::vector<std::pair<std::string, std::string>> factLines(const Comparison& comparison);

// The interval of a ratio with `between`, or the reason it has none ("" where there is no time).
std::string intervalText(const std::optional<Ratio>& ratio, const Verdict& verdict, const char* between);

// The marks of a ratio: unclear where it has an interval that does not make the difference clear,
// short where a median is under shortMs.
struct Marks {
  bool unclear = false;
  bool tooShort = false;
};
Marks marksOf(const std::optional<Ratio>& ratio, const Verdict& verdict);

// The words of the marks, from the rules' constants: "no clear difference (its 95% interval holds
// 1, or the medians are less than 2 ms apart)", "a median under 100 ms, too short to compare to
// 1%", and what a clear difference is, "its 95% interval leaves out 1 and the medians are 2 ms
// apart or more".
std::string unclearMeaning();
std::string shortMeaning();
std::string clearMeaning();
// "each median 100 ms or more": which orders a geometric mean is over.
std::string meanOrdersRule();

// Whether any ratio of the comparison is marked short.
bool anyShort(const Comparison& comparison);

// What a reader needs to read the marks of the times table, with `unclearMark` for the mark of an
// unclear ratio: "ratio: the other machine's median over the base's (below 1 is faster); ~: ...".
std::string legend(const Comparison& comparison, const char* unclearMark);

// "order 22", "orders 22 to 24".
std::string meanOrdersText(const MeanRatio& mean);

// Each machine's runs that failed and what the runs took, one line each by machine; empty where
// there is nothing to say.
std::vector<std::pair<std::size_t, std::string>> runLines(const Comparison& comparison);

// The facts recorded for at least one machine, the differing first.
std::vector<const MachineFact*> shownFacts(const Comparison& comparison);

// The heading of a method's ranking table: "Ranking, PLIM: each machine's median over beta's (the
// fastest) per order, and their geometric mean over orders 22 to 24; machines that share a rank
// cannot be told apart".
std::string rankingHeading(const Comparison& comparison, const MethodRanking& ranking);

// "1 copy", "2 copies".
std::string copiesWords(std::int32_t copies);

// The throughput of a comparison of copies as every format lays it out, with the same labels:
// per order and method each machine's passes per hour ("(k of n)" where fewer of its runs have
// one there), and for each other machine its throughput over the base's, the interval or why it
// has none, the marks (`unclear` where its interval holds 1 or the medians are closer than
// resolutionMs, "short" under shortMs) and the time of one of its copies over the base's;
// `between` stands between an interval's ends. No rows without copies.
struct ThroughputTable {
  std::vector<std::string> head;
  std::vector<bool> rightAligned;
  std::vector<std::vector<std::string>> rows;
  std::string legend;  // what the figures and marks are, for below the table
};
ThroughputTable throughputTable(const Comparison& comparison, const char* between, const char* unclear);


// ---- The presentation: everything a format shows, as text already decided ----
//
// Each figure is said once here, with the two ways the formats join a range's ends: `text` with
// "..", for the terminal and the page, and `dashed` with an en dash (and an en dash for nothing),
// for Markdown. A format chooses which of the two it prints and lays the parts out; it decides
// nothing itself.
struct Shown {
  std::string text;
  std::string dashed;
};

// A ratio as read and as exchanged ("1.003x" shown, "1.0034" exact for a title).
struct ShownRatio {
  std::string text;   // "1.003" (without the x, which a format adds where it prints one)
  std::string exact;  // "1.0034"
};

// One machine's part of a row of the times table.
struct MachineCell {
  std::optional<std::string> median;  // "1067 ms"; absent where the machine has no time here
  // A machine alone: the 95% interval of its median, or why it has none (then `known` is false).
  Shown medianInterval;
  bool medianIntervalKnown = false;
  Shown spread;       // "1725..2884" where more than one time, "" otherwise
  std::string fewer;  // "3 of 5" where fewer of the machine's runs have a time here, "" otherwise
  std::size_t times = 0;  // the runs with a time here
  // Every other machine: its ratio to the base.
  std::optional<ShownRatio> ratio;
  Shown interval;              // "1.001..1.005", the reason for none, or "" where neither has a time
  std::string exactInterval;   // "1.0012..1.0051" where there is an interval
  std::string gap;             // why there is no ratio or interval, in words ("" where none)
  bool hasInterval = false;
  bool clear = false;
  Marks marks;
};

// A row of the times table: one order and method.
struct TimesRow {
  std::int32_t order = 0;
  std::string method;
  std::vector<MachineCell> machines;  // by machine, the base first
};

// A geometric mean of another machine's ratios over the base's.
struct ShownMean {
  std::string machine;
  std::string method;
  ShownRatio ratio;
  Shown interval;  // its interval, or why it has none
  std::string exactInterval;
  std::string gap;
  bool hasInterval = false;
  bool clear = false;
  Marks marks;
  std::string orders;  // "orders 22 to 24"
};

// A machine's place in a method's ranking.
struct ShownStanding {
  Shown rank;  // "1", "1-3" ("1–3"); "-" without a rank
  std::string machine;
  std::vector<std::optional<ShownRatio>> orders;  // by the ranking's orders
  std::optional<std::string> mean;                // "1.003"; absent without a geometric mean
  Shown interval;                                 // its interval, or why it has none
};

struct ShownRanking {
  Method method = Method::plim;
  std::string heading;  // "Ranking, PLIM: each machine's median over beta's (the fastest) ..."
  std::string caption;  // the same for a table's caption: "PLIM: each machine's median over ..."
  std::vector<std::int32_t> orders;
  std::vector<ShownStanding> standings;
};

// An input as its recordings' lines name it.
struct ShownMachine {
  std::string name;
  std::string source;      // the file or saved run it was read from
  std::string runs;        // "5 runs", "5 runs of 2 copies, 1 failed"
  std::string recordedAt;  // "-" where not recorded
  std::string cpu;         // "-" where not recorded
  std::vector<std::string> runLines;  // the runs that failed and what the runs took, one line each
  std::vector<std::string> warnings;  // the recording's own
};

// A fact side by side: its value for each machine ("-" where not recorded).
struct ShownFact {
  std::string fact;
  std::vector<std::string> values;
  bool differs = false;
};

// The throughput table as each dialect writes it.
struct ShownThroughput {
  ThroughputTable text;      // ".." between an interval's ends, "~" for an unclear ratio
  ThroughputTable markdown;  // an en dash and "≈"
};

struct Presentation {
  // The comparison's own figures, for the formats that write them exactly for programs (CSV,
  // JSON, the exports); it outlives the presentation.
  const Comparison* figures = nullptr;
  std::string title;  // "plimbench: A and B", "plimbench: 12 machines" past three
  bool alone = false;  // one machine on its own: no ratios, its medians with intervals
  bool many = false;   // more than three machines: the text is in its short form
  std::vector<std::string> verdict;
  std::vector<ShownRanking> rankings;
  std::vector<ShownMachine> machines;  // the base first
  std::vector<TimesRow> times;
  // What the marks of the times table mean, with "~" and with "≈" for an unclear ratio.
  Shown legend;
  std::string pageLegend;  // the page's, which names clear differences too
  std::optional<ShownThroughput> throughput;  // where a machine ran copies at once
  std::string meansRule;  // "each median 100 ms or more"
  std::vector<ShownMean> means;
  std::vector<std::pair<std::size_t, std::string>> runLines;  // by machine, as runLines gives them
  std::vector<std::pair<std::string, std::string>> factLines;  // a machine alone: its facts, one a line
  std::vector<ShownFact> facts;        // the machines' facts recorded for any, the differing first
  std::vector<ShownFact> builds;       // every fact of the recordings, builds and settings
  std::vector<ShownFact> differences;  // the builds' and settings' facts that differ
  std::vector<std::string> notes;
  std::vector<std::string> warnings;
};

// Everything the formats show of `comparison`, decided once; `comparison` must outlive it.
Presentation present(const Comparison& comparison);
Presentation present(const Comparison&& comparison) = delete;

}  // namespace plimbench::results
