// What every format shows of a comparison, said here once so that the formats only lay it out: the
// verdict and rankings, each cell's figures with the decimals that tell a ratio from 1, its
// interval or the reason it has none and its marks, the legend built from the rules' own
// constants, the run lines, the facts shown and what differs, and the throughput of copies at
// once. The one header of the comparison room that the formats include.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What each chart shows and which charts a page has, for the formats that write the charts.
#include "results/comparison/chart_data.hpp"
#include "results/comparison/comparison.hpp"
#include "results/comparison/copies.hpp"
#include "results/comparison/figures.hpp"
// A machine's history and the cells of each run, for the formats that write them as they are.
#include "results/comparison/history.hpp"
#include "results/comparison/ranking.hpp"
#include "results/comparison/run_cells.hpp"

namespace plimbench::results {

// What the figures of a machine alone are.
inline constexpr const char* aloneLegend =
    "median: over the runs that count; 95% interval: of the median, from resampling whole runs; least..most: the "
    "spread over the runs";

// The marks of a ratio: unclear where it has an interval that does not make the difference clear,
// short where a median is under shortMs.
struct Marks {
  bool unclear = false;
  bool tooShort = false;
};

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

// Each figure is said once here, with the two ways the formats join a range's ends: `text` with
// "..", for the terminal and the page, and `dashed` with an en dash, for Markdown. A format
// chooses which of the two it prints and lays the parts out; it decides nothing itself.
struct Shown {
  std::string text;
  std::string dashed;
};

// A ratio as read and as exchanged ("1.003x" shown, "1.0034" exact for a title).
struct ShownRatio {
  std::string text;   // "1.003" (without the x, which a format adds where it prints one)
  std::string exact;  // "1.0034"
};

// Another machine's ratio to the base, of a cell or a geometric mean, as every format shows it.
struct ShownToBase {
  std::optional<ShownRatio> ratio;  // absent where no ratio can be stated
  Shown interval;              // "1.001..1.005", the reason for none, or "" where neither has a time
  std::string exactInterval;   // "1.0012..1.0051" where there is an interval
  std::string gap;             // why there is no ratio or interval, in words ("" where none)
  bool hasInterval = false;
  bool clear = false;
  Marks marks;
};

// One machine's part of a row of the times table.
struct MachineCell {
  std::optional<std::string> median;  // "1067 ms"; absent where the machine has no time here
  // A machine alone: the 95% interval of its median, or why it has none (then not known).
  Shown medianInterval;
  bool medianIntervalKnown = false;
  Shown spread;       // "1725..2884" where more than one time, "" otherwise
  std::string fewer;  // "3 of 5" where fewer of the machine's runs have a time here, "" otherwise
  std::size_t times = 0;  // the runs with a time here
  ShownToBase toBase;  // every other machine's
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
  ShownToBase toBase;  // its ratio always there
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
  std::vector<PageChartData> charts;  // the charts a page has, in the order it draws them
};

// Everything the formats show of `comparison`, decided once; `comparison` must outlive it.
Presentation present(const Comparison& comparison);
Presentation present(const Comparison&& comparison) = delete;

}  // namespace plimbench::results
