// The figures of a comparison as every format prints them, so that the text, the page and the
// other formats show the same numbers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "results/model/wording.hpp"
#include "results/statistics/statistics.hpp"

namespace plimbench::results {

// A median in milliseconds: whole, or with the half of an even count's middle pair.
inline std::string milliseconds(double value) { return printed(value == std::floor(value) ? "%.0f" : "%.1f", value); }

inline std::string withDecimals(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The decimals a ratio prints with: `fewest`, or more where an end of its interval that is not 1
// would print as 1, so that an interval that excludes 1 (a clear difference) never reads 1.00..1.00
// and one that holds it shows on which side each end lies. Times are whole milliseconds, so 9
// decimals always tell an end from 1.
inline int ratioDecimals(const Ratio& ratio, int fewest) {
  if (!ratio.interval) return fewest;
  int decimals = fewest;
  const auto printsAsOne = [&](double end) { return end != 1 && withDecimals(end, decimals) == withDecimals(1, decimals); };
  while (decimals < 9 && (printsAsOne(ratio.interval->low) || printsAsOne(ratio.interval->high))) ++decimals;
  return decimals;
}

// A ratio as read (two places, more where its interval needs them) and as exchanged (four
// places, more likewise).
inline std::string ratioText(double value) { return withDecimals(value, 2); }
inline std::string ratioText(const Ratio& ratio) { return withDecimals(ratio.value, ratioDecimals(ratio, 2)); }
inline std::string exactRatio(double value, int decimals = 4) { return withDecimals(value, decimals); }
inline std::string exactRatio(const Ratio& ratio) { return withDecimals(ratio.value, ratioDecimals(ratio, 4)); }

// A ratio's interval as read and as exchanged, with the ratio's decimals; the ratio has one.
inline std::string intervalText(const Ratio& ratio, const char* between) {
  const int decimals = ratioDecimals(ratio, 2);
  return withDecimals(ratio.interval->low, decimals) + between + withDecimals(ratio.interval->high, decimals);
}
inline std::string exactInterval(const Ratio& ratio, const char* between) {
  const int decimals = ratioDecimals(ratio, 4);
  return withDecimals(ratio.interval->low, decimals) + between + withDecimals(ratio.interval->high, decimals);
}


}  // namespace plimbench::results
