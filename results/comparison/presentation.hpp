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

}  // namespace plimbench::results
