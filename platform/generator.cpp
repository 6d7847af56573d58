// The program's one pseudo-random generator.
#include "platform/generator.hpp"

namespace plimbench::platform {
namespace {

constexpr std::uint32_t seedMultiplier = 22695477U;
constexpr std::uint64_t drawMultiplier = (std::uint64_t{346} << 32U) | 20021U;

std::uint64_t generatorState = 0;

}  // namespace

void seedGenerator(std::uint32_t seed) {
  // The seed is scrambled once through the lower 32 bits; the upper half starts at zero.
  generatorState = static_cast<std::uint32_t>(seed * seedMultiplier + 1U);
}

std::int32_t nextRandom() {
  generatorState = generatorState * drawMultiplier + 1U;
  return static_cast<std::int32_t>((generatorState >> 32U) & 0x7FFF'FFFFU);
}

}  // namespace plimbench::platform
