// The program's one pseudo-random generator: a 64-bit linear congruential generator.
#pragma once

#include <cstdint>

namespace plimbench::platform {

// Starts the sequence afresh; equal seeds give equal sequences.
void seedGenerator(std::uint32_t seed);

// The next value of the sequence, from 0 to 2^31 - 1.
std::int32_t nextRandom();

}  // namespace plimbench::platform
