// Reading the texts of the kernel's files: their lines and their figures, one way for every file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plimbench::platform {

// Successive lines of a text, without their line ends. A last line without a line end is never
// given out: a reader's buffer may have cut it short, and a cut figure reads as a smaller one.
class PLIM_lines {
 public:
  explicit PLIM_lines(std::string_view text) : rest_(text) {}

  std::optional<std::string_view> next();

  // What no line given out so far has taken: the text after the last line end reached.
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The part of `text` before the first `separator`, which `text` then loses with the separator;
// all of `text` when there is none.
std::string_view takeUntil(std::string_view& text, char separator);

// All of `text` as a decimal figure: digits only, no sign, no blank. Nullopt for anything else,
// for an empty text and for a figure past 64 bits.
std::optional<std::uint64_t> wholeNumber(std::string_view text);

}  // namespace plimbench::platform
