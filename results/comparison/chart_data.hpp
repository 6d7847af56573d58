// What each chart of a comparison shows, decided once: its series and their points with their
// bars, where a line breaks, which ratios are hollow or ringed, the ranking's bars, the titles,
// the warnings for what a log scale cannot show, and which charts a page has. The chart formats
// only turn it into gnuplot scripts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "results/comparison/comparison.hpp"
#include "results/comparison/ranking.hpp"

namespace plimbench::results {

// A point over a matrix order with its bar from `low` to `high`.
struct ChartPoint {
  std::int32_t order = 0;
  double value = 0;
  // Where there is no bar (a ratio without an interval), both are the value. A time's low end
  // is 0 where its bar reaches 0 ms or below, which a log scale has no place for.
  double low = 0;
  double high = 0;
  // A ratio without an interval to draw: none was had, or it reaches down to 0.
  bool hollow = false;
  // A ratio of a cell that holds fewer times than its machine or the base has runs.
  bool ringed = false;
};

// One machine's method. An absent point is a break in the line that joins the others; a series
// neither starts nor ends with one.
struct ChartSeries {
  std::string name;  // "alpha PLIM"; a throughput's "alpha PLIM, 2 copies"
  std::size_t machine = 0;
  Method method = Method::plim;
  std::vector<std::optional<ChartPoint>> points;  // by order
};

// Each machine's median per order and method with its bar from the least to the most time. A
// median of 0 ms or less is left out, with a warning, and breaks its series' line, as an order the
// machine has no time for does. A series without a point is left out.
struct TimesChart {
  std::string title;
  std::size_t machines = 0;  // the comparison's, series or none
  std::vector<ChartSeries> series;
  std::vector<std::string> warnings;  // one a point left out: the input, the method, the order
};

// Each other machine's ratio to the base per order and method, with its interval as the bar. A
// ratio of 0 or less is left out with a warning. Series only where there are points, unbroken.
struct RatioChart {
  std::string title;
  std::string base;  // the base's name, which the ratios are over
  std::size_t machines = 0;
  std::vector<ChartSeries> series;
  std::vector<std::string> warnings;
};

// Each machine's passes per hour per order and method of its copies at once (the comparison's
// throughput), the bar from the least to the most of its runs. An order without a throughput
// (0 ms) is left out with a warning; the series' line goes on over it.
struct ThroughputChart {
  std::string title;
  std::size_t machines = 0;
  std::vector<ChartSeries> series;
  std::vector<std::string> warnings;
};

// A machine of a ranking with a geometric mean above 0: that mean over the reference's and its
// 95% interval (both ends the mean where it has none).
struct RankingBar {
  std::string rank;  // "1", "1-2"
  std::string machine;
  double ratio = 1;
  double low = 1;
  double high = 1;
};

// One method's ranking, fastest first.
struct RankingChart {
  Method method = Method::plim;
  std::string title;      // "PLIM: geometric mean over beta's, orders 22 to 24"
  std::string reference;  // the name of the machine the ratios are to
  std::vector<RankingBar> bars;  // in rank order; machines without a geometric mean left out
};

// The ratio chart's title when none is given: "ratio of B to A", "ratios of B and C to A".
std::string ratioChartTitle(const Comparison& comparison);

TimesChart timesChart(const Comparison& comparison, const std::string& title);
RatioChart ratioChart(const Comparison& comparison, const std::string& title);
ThroughputChart throughputChart(const Comparison& comparison, const std::string& title);
RankingChart rankingChart(const Comparison& comparison, const MethodRanking& ranking);

// A chart of a page.
using PageChartData = std::variant<TimesChart, RatioChart, RankingChart>;

// The charts a page has, in order: the times, with two machines or more the ratios, and from
// three machines on each method's ranking.
std::vector<PageChartData> pageCharts(const Comparison& comparison);

}  // namespace plimbench::results
