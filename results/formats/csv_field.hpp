// A CSV field from text of the inputs, written so that a spreadsheet reads it as the text it is.
#pragma once

#include <string>
#include <string_view>

namespace plimbench::results {

// `text` as one CSV field: a control character (a line end, ESC, BEL) as a blank, as the text
// output shows it; a leading quote before text that a spreadsheet would take for a formula (one
// that begins with =, +, -, @, a tab or a CR); and the whole quoted where it holds a separator
// or a quote.
std::string csvField(std::string_view text);

}  // namespace plimbench::results
