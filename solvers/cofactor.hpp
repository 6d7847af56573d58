// The expansion rule both solvers share: first-row cofactor expansion over the free columns.
#pragma once

#include <cstdint>

#include "solvers/pass_state.hpp"
#include "solvers/wrap32.hpp"

namespace plimbench {

// Determinant of the last two rows on the two lowest free columns of `columns`; the minor at
// depth size - 2. The mask is only read.
inline std::int32_t twoByTwoMinor(const unsigned char* columns) {
  std::int32_t a = 0;
  while (columns[a] == 0) ++a;
  std::int32_t b = a + 1;
  while (columns[b] == 0) ++b;
  const std::int32_t* upper = pass.rows[pass.size - 2];
  const std::int32_t* lower = pass.rows[pass.size - 1];
  return wrapSub(wrapMul(upper[a], lower[b]), wrapMul(upper[b], lower[a]));
}

// Expands the minor that begins at row `depth` along that row: each free column in turn is
// taken, `minor(depth + 1)` gives the determinant of what is left, and the column is freed
// again. Signs alternate over the free columns only, so taken columns do not flip them.
// `columns` is restored before this returns; every sum and product wraps modulo 2^32.
template <typename MinorFn>
std::int32_t expandAlongRow(std::int32_t depth, unsigned char* columns, MinorFn minor) {
  const std::int32_t* row = pass.rows[depth];
  const std::int32_t size = pass.size;
  std::int32_t sum = 0;
  bool negative = false;
  for (std::int32_t column = 0; column < size; ++column) {
    if (columns[column] == 0) continue;
    columns[column] = 0;
    const std::int32_t term = wrapMul(row[column], minor(depth + 1));
    sum = negative ? wrapSub(sum, term) : wrapAdd(sum, term);
    columns[column] = 1;
    negative = !negative;
  }
  return sum;
}

}  // namespace plimbench
