// Whether this build runs under AddressSanitizer, whose runtime reserves terabytes of address
// space and reports memory exhaustion itself instead of raising std::bad_alloc; and how an
// allocator of our own tells it which bytes are handed out.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PLIMBENCH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLIMBENCH_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(PLIMBENCH_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace plimbench::platform {

#if defined(PLIMBENCH_ADDRESS_SANITIZER)
inline constexpr bool addressSanitizer = true;
#else
inline constexpr bool addressSanitizer = false;
#endif

// The least span that poisonMemory marks on its own: AddressSanitizer keeps one shadow byte per
// 8 bytes, which can say only "the first k bytes are owned". A block that begins in the middle
// of such a granule stays readable when given back while the granule's first bytes are in use.
inline constexpr std::size_t poisonGranule = addressSanitizer ? 8 : 1;

// Marks bytes that no caller owns (slab space not yet handed out, blocks given back), so that
// a read or write of them is reported; no-ops in other builds.
inline void poisonMemory(const void* address, std::size_t bytes) noexcept {
#if defined(PLIMBENCH_ADDRESS_SANITIZER)
  ASAN_POISON_MEMORY_REGION(address, bytes);
#else
  static_cast<void>(address);
  static_cast<void>(bytes);
#endif
}

// Marks bytes as owned again, as they are handed out.
inline void unpoisonMemory(const void* address, std::size_t bytes) noexcept {
#if defined(PLIMBENCH_ADDRESS_SANITIZER)
  ASAN_UNPOISON_MEMORY_REGION(address, bytes);
#else
  static_cast<void>(address);
  static_cast<void>(bytes);
#endif
}

}  // namespace plimbench::platform
