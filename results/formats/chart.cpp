// The charts' gnuplot scripts: data blocks of points and bars, a time axis in human units, a
// ratio axis around 1, and series that differ in colour and shape.
#include "results/formats/chart.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "results/formats/gnuplot_script.hpp"

namespace plimbench::results {
namespace {

// Colours and point shapes both differ between any two of the first seven series.
constexpr std::array<const char*, 8> colours{"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                             "#E69F00", "#56B4E9", "#000000", "#999999"};
constexpr std::array<int, 10> shapes{7, 5, 9, 13, 11, 6, 4, 8, 12, 10};
// The ratio chart's shapes, filled and hollow: circle, square, triangle, pentagon, triangle down.
constexpr std::array<std::pair<int, int>, 5> filledAndHollow{{{7, 6}, {5, 4}, {9, 8}, {15, 14}, {11, 10}}};

// The time axis in the units a reader thinks in, not in powers of ten of milliseconds: main
// ticks about ten times apart, and finer ones between them.
struct Tick {
  double ms;
  const char* label;
  bool main;
};
constexpr Tick ticks[] = {
    // A median of 0 and 1 ms is 0.5 ms: the axis reaches below 1 ms only where one is there.
    {0.1, "0.1 ms", true},      {0.2, "0.2 ms", false},       {0.5, "0.5 ms", false},
    {1, "1 ms", true},          {2, "2 ms", false},           {5, "5 ms", false},
    {10, "10 ms", true},        {20, "20 ms", false},         {50, "50 ms", false},
    {100, "100 ms", true},      {200, "200 ms", false},       {500, "500 ms", false},
    {1e3, "1 s", true},         {2e3, "2 s", false},          {5e3, "5 s", false},
    {1e4, "10 s", true},        {2e4, "20 s", false},         {3e4, "30 s", false},
    {6e4, "1 min", true},       {1.2e5, "2 min", false},      {3e5, "5 min", false},
    {6e5, "10 min", true},      {1.2e6, "20 min", false},     {1.8e6, "30 min", false},
    {3.6e6, "1 h", true},       {7.2e6, "2 h", false},        {1.8e7, "5 h", false},
    {4.32e7, "12 h", false},    {8.64e7, "1 d", true},        {1.728e8, "2 d", false},
    {4.32e8, "5 d", false},     {8.64e8, "10 d", true},       {1.728e9, "20 d", false},
    {4.32e9, "50 d", false},    {8.64e9, "100 d", true},
};

// How far apart neighbouring series are drawn at the same order, in orders, and how far the
// outermost may be from it.
constexpr double seriesShift = 0.06;
constexpr double widestShift = 0.3;

// Room around the drawn times, so that no point or bar sits on the frame.
constexpr double margin = 1.6;

// The opening of a chart of the matrix orders across and `yLabel`'s figures up on a log scale,
// with the grid lines `grid` names.
std::string orderChartOpening(Picture picture, const std::string& title, const std::string& yLabel,
                              const char* grid) {
  return terminalOf(picture) + "set title " + gnuplotQuoted(title) + "\n" + "set xlabel 'matrix order'\n" +
         "set ylabel " + gnuplotQuoted(yLabel) + "\n" + "set logscale y\n" + "set grid " + grid + "\n" +
         "set pointsize 1.5\n" + "set errorbars 1.5\n";
}

// How far series `s` of `count` is drawn to the side of its order, so that equal values and
// their bars stay apart.
double shiftOf(std::size_t s, std::size_t count) {
  const double apart = count > 1 ? std::min(seriesShift, 2 * widestShift / static_cast<double>(count - 1)) : 0;
  return (static_cast<double>(s) - static_cast<double>(count - 1) / 2) * apart;
}

std::string shifted(double shift) { return "($1" + std::string(shift < 0 ? "" : "+") + number(shift) + ")"; }

// The plot's part for series `s` of `count` of points with bars, from block $S<s+1>: order,
// median, the bar's low and high end. Its line, colour and shape are the series' own.
std::string barSeriesPlot(std::size_t s, std::size_t count, const std::string& title) {
  return std::string(s == 0 ? "plot " : ", \\\n     ") + "$S" + std::to_string(s + 1) + " using " +
         shifted(shiftOf(s, count)) + ":2:3:4 with yerrorlines linewidth 2 linecolor rgb \"" +
         colours[s % colours.size()] + "\" pointtype " + std::to_string(shapes[s % shapes.size()]) + " title " +
         gnuplotQuoted(title);
}

// The orders of the first and the last point of `series`; none where they have no point.
std::optional<std::pair<std::int32_t, std::int32_t>> ordersSpanned(const std::vector<ChartSeries>& series) {
  std::optional<std::pair<std::int32_t, std::int32_t>> span;
  for (const ChartSeries& one : series) {
    for (const auto& point : one.points) {
      if (!point) continue;
      span = span ? std::pair{std::min(span->first, point->order), std::max(span->second, point->order)}
                  : std::pair{point->order, point->order};
    }
  }
  return span;
}

}  // namespace

Chart chartScript(const TimesChart& chart, Picture picture) {
  const auto span = ordersSpanned(chart.series);
  if (!span) {
    throw Refused("no time above 0 ms to draw on a log scale");
  }
  const auto [firstOrder, lastOrder] = *span;
  // The shortest time shown (a bar's low end, or the median where the bar reaches below the
  // axis) and the longest.
  double least = std::numeric_limits<double>::infinity();
  double most = 0;
  for (const ChartSeries& series : chart.series) {
    for (const auto& point : series.points) {
      if (!point) continue;
      least = std::min(least, point->low > 0 ? point->low : point->value);
      most = std::max(most, point->high);
    }
  }

  // From the main tick at or below the shortest time to the one at or above the longest.
  double low = 1;
  double high = most;
  bool highSet = false;
  for (const Tick& tick : ticks) {
    if (!tick.main) {
      continue;
    }
    if (tick.ms <= least) {
      low = tick.ms;
    }
    if (tick.ms >= most && !highSet) {
      high = tick.ms;
      highSet = true;
    }
  }
  // Where few main ticks fall in that range, the finer ones are labelled too (gnuplot labels no
  // minor tick); elsewhere they are minor ticks.
  const auto mainIn = [](double from, double to) {
    return std::count_if(std::begin(ticks), std::end(ticks), [&](const Tick& t) { return t.main && t.ms >= from && t.ms <= to; });
  };
  // Then the range ends at the labelled finer ticks nearest the times: the times of one order,
  // 1.0 to 1.5 s, span 1 to 2 s rather than the decade from 1 to 10 s, or two from 100 ms.
  if (mainIn(low, high) <= 4) {
    for (const Tick& tick : ticks) {
      if (tick.ms <= least) low = std::max(low, tick.ms);
      if (tick.ms >= most) high = std::min(high, tick.ms);
    }
  }
  const auto mainInRange = mainIn(low, high);
  std::string tics;
  for (const Tick& tick : ticks) {
    if (tick.ms < 1 && low >= 1) continue;
    tics += tics.empty() ? "" : ", ";
    tics += tick.main || mainInRange <= 4 ? "\"" + std::string(tick.label) + "\" " + number(tick.ms)
                                          : "\"\" " + number(tick.ms) + " 1";
  }
  const double bottom = low / margin;

  Chart drawn{"", chart.warnings};
  std::string& script = drawn.script;
  script += orderChartOpening(picture, chart.title, "time (log scale): median, bar from least to most",
                              "xtics ytics mytics");
  const std::vector<ChartSeries>& series = chart.series;
  for (std::size_t s = 0; s < series.size(); ++s) {
    std::string lines;
    for (const auto& point : series[s].points) {
      // One blank line in a data block breaks the line that joins its points.
      if (!point) {
        lines += "\n";
        continue;
      }
      // A bar that reaches 0 ms or below ends at the foot of the axis.
      lines += std::to_string(point->order) + " " + number(point->value) + " " +
               number(point->low > 0 ? point->low : bottom) + " " + number(point->high) + "\n";
    }
    script += dataBlock("$S" + std::to_string(s + 1), lines);
  }
  script += "set yrange [" + number(bottom) + ":" + number(high * margin) + "]\n";
  script += "set ytics (" + tics + ")\n";
  script += "set xrange [" + number(firstOrder - 0.5) + ":" + number(lastOrder + 0.5) + "]\n";
  if (lastOrder - firstOrder < 16) {
    script += "set xtics 1\n";
  }
  // Beside the frame once there are several machines, where long labels hide no point.
  script += chart.machines > 1 ? "set key outside right top vertical Left reverse box\n" : "set key top left box\n";
  for (std::size_t s = 0; s < series.size(); ++s) script += barSeriesPlot(s, series.size(), series[s].name);
  script += "\n";
  return drawn;
}

Chart throughputChartScript(const ThroughputChart& chart, Picture picture) {
  const auto span = ordersSpanned(chart.series);
  if (!span) throw Refused("no order with a time above 0 ms: no throughput to draw");
  const auto [firstOrder, lastOrder] = *span;
  const std::vector<ChartSeries>& series = chart.series;

  Chart drawn{"", chart.warnings};
  std::string& script = drawn.script;
  script += orderChartOpening(picture, chart.title, "passes per hour (log scale): median, bar from least to most",
                              "xtics ytics mytics");
  std::string plot;
  for (std::size_t s = 0; s < series.size(); ++s) {
    std::string lines;
    for (const auto& point : series[s].points) {
      if (!point) continue;
      lines += std::to_string(point->order) + " " + number(point->value) + " " + number(point->low) + " " +
               number(point->high) + "\n";
    }
    script += dataBlock("$S" + std::to_string(s + 1), lines);
    plot += barSeriesPlot(s, series.size(), series[s].name);
  }
  script += "set offsets 0, 0, graph 0.05, graph 0.05\n";
  script += "set xrange [" + number(firstOrder - 0.5) + ":" + number(lastOrder + 0.5) + "]\n";
  if (lastOrder - firstOrder < 16) script += "set xtics 1\n";
  script += chart.machines > 1 ? "set key outside right top vertical Left reverse box\n" : "set key top right box\n";
  script += plot + "\n";
  return drawn;
}

namespace {

// The ratio axis: labels where a reader looks for them, finer ones only over a narrow range.
constexpr double coarseRatioTicks[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,
                                       2,     5,     10,    20,   50,   100,  200, 500, 1000};
constexpr double fineRatioTicks[] = {0.6, 0.7, 0.8, 0.9, 0.95, 1.05, 1.1, 1.2, 1.3, 1.5};

}  // namespace

Chart ratioChartScript(const RatioChart& chart, Picture picture) {
  if (chart.machines < 2) {
    throw Refused("a ratio needs a base and at least one other machine");
  }
  const auto span = ordersSpanned(chart.series);
  if (!span) {
    throw Refused("no ratio to draw: no order and method has a time above 0 ms on the base and another machine");
  }
  const auto [firstOrder, lastOrder] = *span;
  const std::vector<ChartSeries>& series = chart.series;
  // The axis holds 1 and every point and bar.
  double least = 1;
  double most = 1;
  bool anyHollow = false;
  bool anyRinged = false;
  for (const ChartSeries& one : series) {
    for (const auto& point : one.points) {
      if (!point) continue;
      least = std::min({least, point->value, point->low});
      most = std::max({most, point->value, point->high});
      anyHollow = anyHollow || point->hollow;
      anyRinged = anyRinged || point->ringed;
    }
  }

  const double bottom = least / 1.15;
  const double top = most * 1.15;
  const bool narrow = top / bottom < 4;
  std::vector<double> tickValues;
  for (const double tick : coarseRatioTicks) {
    tickValues.push_back(tick);
  }
  if (narrow) {
    tickValues.insert(tickValues.end(), std::begin(fineRatioTicks), std::end(fineRatioTicks));
  }
  std::sort(tickValues.begin(), tickValues.end());
  std::string tics;
  for (const double tick : tickValues) {
    if (tick >= bottom && tick <= top) {
      tics += (tics.empty() ? "" : ", ") + ("\"" + number(tick) + "\" " + number(tick));
    }
  }

  Chart drawn{"", chart.warnings};
  std::string& script = drawn.script;
  script += orderChartOpening(picture, chart.title, "median over " + chart.base + "'s (log scale), bar: 95% interval",
                              "xtics ytics");
  script += "set yrange [" + number(bottom) + ":" + number(top) + "]\n";
  script += "set ytics (" + tics + ")\n";
  script += "set xrange [" + number(firstOrder - 0.5) + ":" + number(lastOrder + 0.5) + "]\n";
  if (lastOrder - firstOrder < 16) {
    script += "set xtics 1\n";
  }
  script += "set key outside right top vertical Left reverse box\n";
  // Per series: its points joined, those with an interval filled with their bar, those without
  // one hollow, those of fewer runs ringed.
  std::string plot = "plot 1 with lines dashtype 2 linewidth 1.5 linecolor rgb \"#555555\" title '1: as the base'";
  for (std::size_t s = 0; s < series.size(); ++s) {
    const std::string block = "$R" + std::to_string(s + 1);
    const std::string colour = std::string(" linecolor rgb \"") + colours[s % colours.size()] + "\"";
    const auto [filled, hollow] = filledAndHollow[s % filledAndHollow.size()];
    // Columns: order, ratio, interval's low and high (the ratio where it has none), hollow, ringed.
    std::string lines;
    for (const auto& point : series[s].points) {
      if (!point) continue;
      lines += std::to_string(point->order) + " " + number(point->value) + " " + number(point->low) + " " +
               number(point->high) + " " + (point->hollow ? "1" : "0") + " " + (point->ringed ? "1" : "0") + "\n";
    }
    script += dataBlock(block, lines);
    // A part is drawn only where it has points: gnuplot warns of a series with none. The series'
    // title goes with its line, which every series has.
    const auto has = [&](bool ChartPoint::*mark, bool set) {
      return std::any_of(series[s].points.begin(), series[s].points.end(),
                         [&](const std::optional<ChartPoint>& point) { return point && (*point).*mark == set; });
    };
    const std::string x = shifted(shiftOf(s, series.size()));
    plot += ", \\\n     " + block + " using " + x + ":2 with linespoints linewidth 1.5 pointtype " +
            std::to_string(filled) + " pointsize 0" + colour + " title " + gnuplotQuoted(series[s].name);
    if (has(&ChartPoint::hollow, false)) {
      plot += ", \\\n     " + block + " using " + x + ":($5 == 0 ? $2 : NaN):3:4 with yerrorbars pointtype " +
              std::to_string(filled) + colour + " notitle";
    }
    if (has(&ChartPoint::hollow, true)) {
      plot += ", \\\n     " + block + " using " + x + ":($5 == 1 ? $2 : NaN) with points pointtype " +
              std::to_string(hollow) + colour + " notitle";
    }
    if (has(&ChartPoint::ringed, true)) {
      plot += ", \\\n     " + block + " using " + x + ":($6 == 1 ? $2 : NaN) with points pointtype 6 pointsize 3" +
              colour + " notitle";
    }
  }
  // What the hollow and ringed points mean, where there are any.
  if (anyHollow) {
    plot += ", \\\n     NaN with points pointtype 6 linecolor rgb \"black\" title 'hollow: no interval'";
  }
  if (anyRinged) {
    plot += ", \\\n     NaN with points pointtype 6 pointsize 3 linecolor rgb \"black\" title 'ringed: fewer runs'";
  }
  script += plot + "\n";
  return drawn;
}

}  // namespace plimbench::results
