// Running gnuplot on a chart's script. The script goes to its standard input and the picture
// comes back on its standard output, so that no file is made anywhere (no temporary folder, no
// working folder needed) and no path reaches a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "results/formats/chart.hpp"

namespace plimbench::companions {

// The program `name` in the first folder of PATH that holds it as a program file (name.exe on
// Windows); nothing where none does or PATH is not set.
std::optional<std::string> programOnPath(std::string_view name);

// gnuplot's picture from `script`, which writes it to standard output.
results::Drawing drawChart(const std::string& script);

}  // namespace plimbench::companions
