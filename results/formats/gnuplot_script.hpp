// The pieces every chart's gnuplot script is written with: quoted text, numbers, the picture's
// terminal and named data blocks.
#pragma once

#include <cstddef>
#include <string>

#include "results/formats/chart.hpp"

namespace plimbench::results {

// Text in gnuplot's single quotes, where a quote is written twice; a line end would end the
// command.
std::string gnuplotQuoted(const std::string& text);

// A number as the script takes it: up to ten significant digits.
std::string number(double value);

// The picture goes to standard output: no file name reaches gnuplot. A PNG is 800 pixels wide
// and an SVG `svgWidth`, where the page puts it, in the page's font at `svgFont` points; both are
// `height` high.
std::string terminalOf(Picture picture, std::size_t height = 500, std::size_t svgWidth = 800, int svgFont = 13);

// A data block of gnuplot's named `name` ("$S1"), of `lines`, each ending in a line end.
std::string dataBlock(const std::string& name, const std::string& lines);

}  // namespace plimbench::results
