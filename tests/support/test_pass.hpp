// Test helpers that put chosen matrices into the working state.
#pragma once

#include <cstdint>

#include "driver/working_state.hpp"
#include "tests/support/exact_determinant.hpp"

namespace plimbench::testing {

// Sets up a pass of the matrix's order, as the program does, then overwrites its entries.
void setUpPassWith(const Matrix& matrix);

// The current pass's matrix, row by row.
Matrix currentMatrix();

// Sets up a pass of `matrix`, runs `solver` from row 0 and releases the pass. Fails the current
// test unless the solver left its free-column mask all free and the matrix unchanged.
std::int32_t solveInFreshPass(const Matrix& matrix, std::int32_t (*solver)(std::int32_t),
                              unsigned char* PLIM_pass::*mask);

// A matrix of the given order with entries from 1 to 9, fixed by `seed`.
Matrix randomMatrix(int order, unsigned seed);

}  // namespace plimbench::testing
