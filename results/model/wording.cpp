// Numbers as a reader takes them in.
#include "results/model/wording.hpp"

#include <algorithm>
#include <cstddef>

namespace plimbench::results {
namespace {

// The parts of a list of numbers: a stretch of three or more consecutive ones as "a to b", any
// other number alone.
std::vector<std::string> stretches(const std::vector<std::int32_t>& numbers) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t end = i;
    while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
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

std::string numbersText(std::vector<std::int32_t> numbers) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  const std::vector<std::string> parts = stretches(numbers);
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return text;
}

}  // namespace plimbench::results
