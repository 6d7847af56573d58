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

// The decimals of `ratio`: see ratioDecimals of the wording.
inline int ratioDecimals(const Ratio& ratio, int fewest) {
  return ratio.interval ? ratioDecimals(ratio.interval->low, ratio.interval->high, fewest) : fewest;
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
