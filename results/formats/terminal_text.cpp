// Text for a terminal.
#include "results/formats/terminal_text.hpp"

#include <iterator>
#include <optional>

namespace plimbench::results {
namespace {

// The next code point of UTF-8 `text` from `at`, which it moves past; a byte that starts no
// well-formed sequence is taken alone, as nullopt.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The lead byte's top bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
  // 11110xxx is 4. Anything else, such as a continuation byte on its own, gives 0. The check after
  // it also catches a sequence cut off by the end of the text.
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5U) == 0x6 ? 2 : (lead >> 4U) == 0xE ? 3 : (lead >> 3U) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return std::nullopt;
  }
  // The mask keeps the lead byte's payload: 0x1F for length 2, 0x0F for 3, 0x07 for 4. Each
  // further byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, which is é.
  char32_t point = length == 1 ? lead : lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next >> 6U) != 0x2) {
      // Moves one byte and not the whole length, so the byte that broke the sequence is read again
      // and may start a character of its own.
      ++at;
      return std::nullopt;
    }
    point = (point << 6U) | (next & 0x3FU);
  }
  at += length;
  return point;
}

// Both ends of a range belong to it. The ranges are searched one by one, so their order does not
// matter.
bool within(char32_t point, const std::pair<char32_t, char32_t>* ranges, std::size_t count) {
  return std::any_of(ranges, ranges + count, [point](const auto& range) { return range.first <= point && point <= range.second; });
}

// Columns of one code point, as terminals count them (the East Asian wide and fullwidth ranges,
// combining marks and zero-width characters).
std::size_t codePointWidth(char32_t point) {
  static constexpr std::pair<char32_t, char32_t> none[] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x1AB0, 0x1AFF},
      {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
      {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF}};
  static constexpr std::pair<char32_t, char32_t> wide[] = {
      {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x2E80, 0x303E},
      {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
      {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
  // Control characters count 0 columns, a tab or line break included, so text is measured rightly
  // after plainText has made them spaces.
  if (point < 0x20 || (point >= 0x7F && point < 0xA0) || within(point, none, std::size(none))) {
    return 0;
  }
  return within(point, wide, std::size(wide)) ? 2 : 1;
}

}  // namespace

// A byte that is not part of a readable sequence counts as one column.
std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> point = nextCodePoint(text, at);
    width += point ? codePointWidth(*point) : 1;
  }
  return width;
}

// Replaces byte for byte, so the length stays the same. Bytes from 0x80 up are kept, which leaves
// UTF-8 sequences whole.
std::string plainText(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    plain += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  return plain;
}

// Breaks at spaces, and indents each line but the first. A word wider than textWidth is not split
// and runs over on its own line. The result ends with a line break, even for an empty line.
std::string wrapped(const std::string& line, std::size_t indent) {
  std::string text;
  std::string current;
  std::size_t width = 0;
  bool lineStart = true;
  // Spaces in a row give empty words, each followed by its space, so "  item" keeps its two
  // leading spaces. The space at which a line is broken is dropped.
  for (std::size_t from = 0; from <= line.size();) {
    std::size_t to = line.find(' ', from);
    if (to == std::string::npos) to = line.size();
    const std::string word = line.substr(from, to - from);
    const std::size_t wordWidth = displayWidth(word);
    if (!lineStart && width + 1 + wordWidth > textWidth) {
      text += current + "\n";
      current = std::string(indent, ' ');
      width = indent;
      lineStart = true;
    }
    if (!lineStart) {
      current += ' ';
      ++width;
    }
    current += word;
    width += wordWidth;
    lineStart = false;
    from = to + 1;
  }
  return text + current + "\n";
}

// Keeps the start and the end of the text, where names that share a middle still differ. Twelve
// letters a to l cut to 10 columns leave room for 7: the head takes (7 + 1) / 2 = 4, the tail 3,
// giving "abcd...jkl". The columns must be at least 3, as the subtraction is unsigned.
std::string cutText(const std::string& text, std::size_t columns) {
  if (displayWidth(text) <= columns) return text;
  std::vector<std::pair<std::string, std::size_t>> points;  // each code point's bytes and columns
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> point = nextCodePoint(text, at);
    points.emplace_back(text.substr(start, at - start), point ? codePointWidth(*point) : 1);
  }
  const std::size_t room = columns - 3;
  std::string head;
  std::size_t width = 0;
  std::size_t first = 0;
  for (; first < points.size() && width + points[first].second <= (room + 1) / 2; ++first) {
    head += points[first].first;
    width += points[first].second;
  }
  std::string tail;
  // Width goes on from the head's, so a column that a wide character could not use there is open
  // to the tail. Stopping at first keeps a character from being taken twice.
  for (std::size_t last = points.size(); last > first && width + points[last - 1].second <= room; --last) {
    tail = points[last - 1].first + tail;
    width += points[last - 1].second;
  }
  return head + "..." + tail;
}

// A line break at the very end does not start another line, and an empty text is 0 wide.
std::size_t widestLine(const std::string& text) {
  std::size_t widest = 0;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    widest = std::max(widest, displayWidth(std::string_view(text).substr(from, to - from)));
    from = to + 1;
  }
  return widest;
}

}  // namespace plimbench::results

namespace plimbench::results {
namespace {

// In a fitted table firstShown is how many columns are left out after the first two: with 2,
// columns 0, 1 and 4 onwards remain. The alignments and the cells must skip the same ones, or each
// later column would take its neighbour's alignment.
std::string tableText(const TextBlock& block, std::size_t firstShown) {
  std::vector<bool> right;
  for (std::size_t c = 0; c < block.rightAligned.size(); ++c) {
    if (!block.fit || c < 2 || c >= 2 + firstShown) right.push_back(block.rightAligned[c]);
  }
  Columns columns(right);
  for (std::size_t r = 0; r < block.rows.size(); ++r) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < block.rows[r].size(); ++c) {
      if (block.fit && c >= 2 && c < 2 + firstShown) continue;
      // The head is never cut: it names the columns.
      row.push_back(block.fit && r > 0 && c == block.cut ? cutText(plainText(block.rows[r][c]), rankedNameWidth) : block.rows[r][c]);
    }
    columns.add(std::move(row));
  }
  return columns.text();
}

// A table kept within textWidth by leaving out its first fitting columns where it must.
std::string fittedTable(const TextBlock& block) {
  std::size_t firstShown = 0;
  std::string table = tableText(block, firstShown);
  // Leaves out one more column at a time and lays the table out anew, since the widths depend on
  // the cells left. At least one fitting column stays, so a table with long names may still be
  // wider than textWidth.
  while (widestLine(table) > textWidth && firstShown + 1 < block.fitting) {
    table = tableText(block, ++firstShown);
  }
  // Names the first fitting column still shown, by its head in row 0.
  if (firstShown > 0) table += block.leftOut + block.rows[0][2 + firstShown] + block.leftOutEnd + "\n";
  return table;
}

}  // namespace

std::string terminalText(const std::vector<TextBlock>& blocks) {
  std::string text;
  for (const TextBlock& block : blocks) {
    switch (block.kind) {
      case TextBlock::Kind::blank:
        text += "\n";
        break;
      case TextBlock::Kind::heading:
        text += "\n" + plainText(block.text) + ":\n";
        break;
      case TextBlock::Kind::paragraph:
        text += wrapped(plainText(block.text), 2);
        break;
      case TextBlock::Kind::line:
        text += plainText(block.text) + "\n";
        break;
      case TextBlock::Kind::list:
        for (const std::string& item : block.items) {
          // Wrapped lines of an item go on at column 4, two past its start. wrapped ends with its
          // own line break, so one is added just in the other case.
          text += block.wrap ? wrapped(plainText("  " + item), 4) : plainText("  " + item) + "\n";
        }
        break;
      case TextBlock::Kind::table:
        text += block.fit ? fittedTable(block) : tableText(block, 0);
        break;
    }
  }
  return text;
}

}  // namespace plimbench::results
