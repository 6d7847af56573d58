// Test helpers that put chosen matrices into the working state.
#pragma once

#include "tests/support/exact_determinant.hpp"

namespace plimbench::testing {

// Sets up a pass of the matrix's order, as the program does, then overwrites its entries.
void setUpPassWith(const Matrix& matrix);

// The current pass's matrix, row by row.
Matrix currentMatrix();

// A matrix of the given order with entries from 1 to 9, fixed by `seed`.
Matrix randomMatrix(int order, unsigned seed);

}  // namespace plimbench::testing
