// Text for a terminal: the columns a terminal gives a text, a table of aligned columns, lines
// wrapped and names cut to a width, and text from an input made safe for a table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plimbench::results {

// The columns a terminal gives `text` (UTF-8): wide characters (CJK, fullwidth forms, most
// emoji) two, combining marks and zero-width characters none, others one; a byte that is no
// UTF-8 one. The same everywhere, whatever the locale.
std::size_t displayWidth(std::string_view text);

// Text from an input for a terminal table: a line break or other control character would break
// the table, so each shows as a blank.
std::string plainText(std::string_view text);

// A table whose columns are as wide as their widest cell on a terminal, two blanks apart.
class Columns {
 public:
  // `rightAligned[i]`: whether column i is aligned to the right.
  explicit Columns(std::vector<bool> rightAligned) : rightAligned_(std::move(rightAligned)) {}

  void add(std::vector<std::string> row) {
    row.resize(rightAligned_.size());
    for (std::string& cell : row) {
      cell = plainText(cell);
    }
    rows_.push_back(std::move(row));
  }

  std::string text() const {
    std::vector<std::size_t> widths(rightAligned_.size(), 0);
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        widths[c] = std::max(widths[c], displayWidth(row[c]));
      }
    }
    std::string text;
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        const std::string padding(widths[c] - displayWidth(row[c]), ' ');
        line += (c == 0 ? "" : "  ") + (rightAligned_[c] ? padding + row[c] : row[c] + padding);
      }
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    return text;
  }

 private:
  std::vector<bool> rightAligned_;
  std::vector<std::vector<std::string>> rows_;
};

// The widest a text report's lines are, at any number of machines.
inline constexpr std::size_t textWidth = 100;
// Names in the ranking's rows are cut to this many columns, so that its orders keep their room.
inline constexpr std::size_t rankedNameWidth = 24;

// `line` broken at blanks into lines of at most textWidth columns (a word longer than that
// stands alone), the lines after the first indented by `indent` blanks.
std::string wrapped(const std::string& line, std::size_t indent);

// `text` cut to `columns` on a terminal, "..." in place of its middle, so that names that differ
// at their end stay apart.
std::string cutText(const std::string& text, std::size_t columns);

// The widest of the lines of `text` on a terminal.
std::size_t widestLine(const std::string& text);

// A text report as the blocks a terminal lays out one after the other.
struct TextBlock {
  enum class Kind {
    blank,      // an empty line
    heading,    // a blank line, then `text` and a colon
    paragraph,  // `text` wrapped within textWidth, the lines after the first indented by two
    line,       // `text` as one line
    list,       // each of `items` indented by two, wrapped (indented by four) where `wrap`
    table,      // `rows` in aligned columns
  };
  Kind kind = Kind::line;
  std::string text;
  std::vector<std::string> items;
  bool wrap = false;
  std::vector<bool> rightAligned;
  std::vector<std::vector<std::string>> rows;
  // A table that must keep within textWidth: the cells of column `cut` are cut to
  // rankedNameWidth, and of the `fitting` columns from column 2 on the first are left out, one
  // by one, until the table fits or one is left; a line after it then says from which column's
  // head on it shows, between `leftOut` and `leftOutEnd`.
  bool fit = false;
  std::size_t cut = 1;
  std::size_t fitting = 0;
  std::string leftOut;
  std::string leftOutEnd;
};

// `blocks` written for a terminal, every cell and line of text made plain (plainText).
std::string terminalText(const std::vector<TextBlock>& blocks);

}  // namespace plimbench::results
