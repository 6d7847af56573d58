// The pieces of a chart's gnuplot script.
#include "results/formats/gnuplot_script.hpp"

#include <cstdio>

namespace plimbench::results {

// Returns script fragments as plain strings and keeps no state, so a caller joins them in the
// order its script needs. Quoting doubles a single quote, so that it's becomes 'it''s', and turns
// line ends into blanks.
std::string gnuplotQuoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) {
    result += c == '\'' ? std::string("''") : c == '\n' || c == '\r' ? std::string(" ") : std::string(1, c);
  }
  return result + "'";
}

std::string number(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string terminalOf(Picture picture, std::size_t height, std::size_t svgWidth, int svgFont) {
  const std::string high = std::to_string(height) + " noenhanced font ";
  // With noenhanced, gnuplot prints characters such as _ and ^ as they stand instead of as
  // subscripts and superscripts.
  return picture == Picture::png ? "set terminal pngcairo size 800," + high + "\",11\"\n"
                                 : "set terminal svg size " + std::to_string(svgWidth) + "," + high + "\"," +
                                       std::to_string(svgFont) + "\" background rgb \"white\"\n";
}

std::string dataBlock(const std::string& name, const std::string& lines) {
  return name + " << EOD\n" + lines + "EOD\n";
}

}  // namespace plimbench::results
