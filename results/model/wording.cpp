// Numbers as a reader takes them in.
#include "results/model/wording.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace plimbench::results {
namespace {

// The parts of a list of numbers: a stretch of three or more consecutive ones as "a to b", any
// other number alone.
std::vector<std::string> stretches(const std::vector<std::int32_t>& numbers) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < numbers.size();) {
    // For 10, 11, 12, 13, 14, 16 the first pass runs from index 0 to 4 and gives "10 to 14"; the
    // second starts at index 5 and gives "16".
    std::size_t end = i;
    while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
    // A pair such as 22, 23 stays two parts, so the callers put their own separator between them.
    if (end >= i + 2) {
      parts.push_back(std::to_string(numbers[i]) + " to " + std::to_string(numbers[end]));
    } else {
      for (std::size_t j = i; j <= end; ++j) parts.push_back(std::to_string(numbers[j]));
    }
    i = end + 1;
  }
  return parts;
}

}  // namespace

std::string ordersText(const std::vector<std::int32_t>& orders) {
  std::string text;
  for (const std::string& part : stretches(orders)) text += (text.empty() ? "" : ", ") + part;
  return text;
}

std::string ordersWords(const std::vector<std::int32_t>& orders) {
  return std::string(orders.size() == 1 ? "order " : "orders ") + ordersText(orders);
}

std::string numbersText(std::vector<std::int32_t> numbers) {
  // Sorting comes first because std::unique drops only neighbouring duplicates, and because
  // stretches finds a run only where each number directly follows the one before it.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  const std::vector<std::string> parts = stretches(numbers);
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The first part is tested before the last, so a single part gets no "and"; "3 to 7" counts as
    // one part, which gives "3 to 7 and 9".
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return text;
}

// The pattern must take exactly one double. Text beyond 63 characters is cut off by snprintf.
std::string printed(const char* pattern, double value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), pattern, value);
  return text.data();
}

std::string milliseconds(double value) { return printed(value == std::floor(value) ? "%.0f" : "%.1f", value); }

std::string withDecimals(double value, int decimals) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  return text.data();
}

int ratioDecimals(double low, double high, int fewest) {
  int decimals = fewest;
  // Compares the printed texts, not the values, so the rounding is the one the reader sees. It
  // captures decimals by reference and so follows the loop: from 2 decimals, a low end of 0.996
  // prints as "1.00" like 1 itself, then as "0.996" against "1.000", and the loop stops at 3. An
  // end of exactly 1 is left out, since it would otherwise drive the loop to 9.
  const auto printsAsOne = [&](double end) { return end != 1 && withDecimals(end, decimals) == withDecimals(1, decimals); };
  while (decimals < 9 && (printsAsOne(low) || printsAsOne(high))) ++decimals;
  return decimals;
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string copiesWords(std::size_t copies) { return plural(copies, "copy", "copies"); }

std::string sizeText(std::uint64_t bytes) {
  static constexpr std::array<std::pair<const char*, unsigned>, 4> units{
      {{"TiB", 40}, {"GiB", 30}, {"MiB", 20}, {"KiB", 10}}};
  // Largest unit first, so the first one that the size reaches is the one used.
  for (const auto& [unit, shift] : units) {
    const std::uint64_t size = std::uint64_t{1} << shift;
    if (bytes < size) continue;
    // Whole multiples are told by integer arithmetic, which keeps them free of a ".0".
    if (bytes % size == 0) return std::to_string(bytes >> shift) + " " + unit;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f %s", static_cast<double>(bytes) / static_cast<double>(size), unit);
    return text.data();
  }
  return std::to_string(bytes) + " bytes";
}

}  // namespace plimbench::results
