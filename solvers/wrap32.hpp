// Two's-complement arithmetic modulo 2^32 on signed 32-bit values, free of signed overflow.
#pragma once

#include <cstdint>
#include <type_traits>

namespace plimbench {

// The helpers rely on uint32_t not being promoted to a signed int.
static_assert(std::is_same_v<decltype(std::uint32_t{} * std::uint32_t{}), std::uint32_t>);

constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace plimbench
