// What plimbench-record is told in words, read.
#include "results/recording/arguments.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace plimbench::results {

// Parses the recorder's textual options and builds default result file names. Durations become
// milliseconds and percentages become shares, with nullopt for text that does not fit. File names
// are built in two steps: safeFileName replaces unsuitable characters, and defaultResultName adds
// the date and, where needed, a number.
std::optional<std::int64_t> parseDuration(std::string_view text) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end == text.data() || number <= 0) return std::nullopt;
  const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
  static constexpr std::array<std::pair<std::string_view, std::int64_t>, 4> units{
      {{"ms", 1}, {"s", 1000}, {"m", 60 * 1000}, {"h", 60 * 60 * 1000}}};
  constexpr std::int64_t year = std::int64_t{366} * 24 * 60 * 60 * 1000;
  for (const auto& [name, milliseconds] : units) {
    if (unit != name) continue;
    // Dividing the year keeps the product below from overflowing. For hours the bound is 8784, so
    // "8784h" is accepted and "8785h" is not.
    if (number > year / milliseconds) return std::nullopt;
    return number * milliseconds;
  }
  return std::nullopt;
}

std::optional<double> parsePrecision(std::string_view text) {
  if (!text.ends_with('%')) return std::nullopt;
  text.remove_suffix(1);
  // from_chars of a double is not in every standard library this builds with.
  const std::string number(text);
  // strtod by itself would also take spaces, signs, exponents, hexadecimal and "inf", so the text
  // is limited to digits and at most one point beforehand. A lone "." has no digits to read.
  if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos ||
      std::count(number.begin(), number.end(), '.') > 1 || number == ".") {
    return std::nullopt;
  }
  const double percent = std::strtod(number.c_str(), nullptr);
  // Both ends are excluded: "0%" and "100%" give nullopt, while "2%" gives 0.02.
  if (!(percent > 0 && percent < 100)) return std::nullopt;
  return percent / 100;
}

std::string safeFileName(std::string_view name) {
  std::string stem;
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
    stem.push_back(kept ? c : '_');
  }
  // Keeps the stem from being empty, so a result without a name starts with "_-" and not with a
  // bare dash.
  if (stem.empty()) stem = "_";
  return stem;
}

std::string defaultResultName(std::string_view name, std::string_view date,
                              const std::function<bool(const std::string&)>& taken) {
  std::string stem = safeFileName(name) + "-" + std::string(date);
  std::string file = stem + ".json";
  // For the name "a b" the candidates are "a_b-", the date and ".json", then the same stem with
  // "-2", "-3" and so on until one is free.
  for (int copy = 2; taken(file); ++copy) file = stem + "-" + std::to_string(copy) + ".json";
  return file;
}

}  // namespace plimbench::results
