// Whether this build runs under AddressSanitizer, whose runtime reserves terabytes of address
// space and reports memory exhaustion itself instead of raising std::bad_alloc.
#pragma once

namespace plimbench::platform {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSanitizer = true;
#else
inline constexpr bool addressSanitizer = false;
#endif
#else
inline constexpr bool addressSanitizer = false;
#endif

}  // namespace plimbench::platform
