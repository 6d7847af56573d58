// The chart of a method's ranking: a bar a machine, named in the data block's quotes.
#include "results/formats/chart.hpp"

#include <algorithm>
#include <cstddef>

#include "results/formats/gnuplot_script.hpp"

namespace plimbench::results {

Chart rankingChartScript(const RankingChart& chart, Picture picture) {
  const std::vector<RankingBar>& bars = chart.bars;
  double least = 1;
  double most = 1;
  for (const RankingBar& bar : bars) {
    least = std::min({least, bar.ratio, bar.low});
    most = std::max({most, bar.ratio, bar.high});
  }
  const double left = least / 1.1;
  const double right = std::max(most * 1.1, left * 1.5);
  const std::size_t height = 120 + 16 * bars.size();
  Chart drawn;
  std::string& script = drawn.script;
  script += terminalOf(picture, height, 520, 12);
  script += "set title " + gnuplotQuoted(chart.title) + "\n";
  script += "set xlabel " + gnuplotQuoted("ratio to " + chart.reference + " (log scale), bar: 95% interval") + "\n";
  script += "set logscale x\nset xrange [" + number(left) + ":" + number(right) + "]\n";
  script += "set yrange [" + number(static_cast<double>(bars.size()) + 0.5) + ":0.5]\n";
  script += "set ytics out nomirror scale 0\nset grid xtics\nset key off\nset lmargin 24\n";
  script += "set style fill solid 0.5 noborder\nset arrow from 1, graph 0 to 1, graph 1 nohead dt 2 lc rgb '#57606a'\n";
  std::string lines;
  for (std::size_t place = 0; place < bars.size(); ++place) {
    const RankingBar& bar = bars[place];
    // A label in the data block's double quotes: no quote, no line end of the name gets in.
    std::string label = bar.rank + "  " + bar.machine;
    for (char& c : label) {
      if (c == '"' || c == '\\' || c == '\n' || c == '\r') c = '\'';
    }
    if (label.size() > 40) {
      // Cut at the start of a character, not inside one.
      std::size_t cut = 37;
      while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0U) == 0x80U) --cut;
      label = label.substr(0, cut) + "...";
    }
    lines += number(static_cast<double>(place + 1)) + " " + number(bar.ratio) + " " + number(bar.low) + " " +
             number(bar.high) + " \"" + label + "\"\n";
  }
  script += dataBlock("$ranking", lines);
  // The bars from 1 to the ratio, then the intervals, then the names as the y axis' tics.
  script += "plot $ranking using (sqrt($2)):1:(1 < $2 ? 1 : $2):(1 < $2 ? $2 : 1):($1-0.35):($1+0.35) with boxxyerror "
            "lc rgb '#0072B2', \\\n"
            "     $ranking using 2:1:3:4:ytic(5) with xerrorbars pt 7 ps 0.6 lc rgb '#1f2328'\n";
  return drawn;
}

}  // namespace plimbench::results
