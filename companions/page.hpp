// The page of a comparison with its charts, made one way for plimbench-compare --format html and
// plimbench-record --html: the presentation says which charts there are, gnuplot draws them
// here, and a chart that cannot be drawn is named on the page and in a warning while the others
// are drawn.
#pragma once

#include <functional>
#include <string>

#include "results/comparison/presentation.hpp"

namespace plimbench::companions {

// The page of `shown` titled `title` (empty: named after the machines), each chart that could
// not be drawn said through `warn` ("the page lacks the ratio chart: ...").
std::string drawnPage(const results::Presentation& shown, const std::string& title,
                      const std::function<void(const std::string&)>& warn);

}  // namespace plimbench::companions
