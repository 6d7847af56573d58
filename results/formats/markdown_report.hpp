// The comparison as Markdown, for posting in an issue or a forum.
#pragma once

#include <string>

#include <string_view>
#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// Markdown: the answer, the times table with its marks, the means, the runs, the facts and the
// notes, every text from an input shown literally.
std::string markdownReport(const Presentation& shown);

// `text` as Markdown shows it literally, in a table cell or a line: its characters that Markdown
// reads escaped, `<` and `&` as entities, line breaks as <br>.
std::string markdownText(std::string_view text);

}  // namespace plimbench::results
