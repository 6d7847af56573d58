// The figures of a comparison as every format prints them, so that the text, the page and the
// other formats show the same numbers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

namespace plimbench::results {

inline std::string printed(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// A median in milliseconds: whole, or with the half of an even count's middle pair.
inline std::string milliseconds(double value) { return printed(value == std::floor(value) ? "%.0f" : "%.1f", value); }

// A ratio as read (two places) and as exchanged (four places).
inline std::string ratioText(double value) { return printed("%.2f", value); }
inline std::string exactRatio(double value) { return printed("%.4f", value); }


}  // namespace plimbench::results
