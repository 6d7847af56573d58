// Portable spellings of the few compiler-specific hints the hot paths use; another compiler is
// one more branch here, not a hunt through the tree.
#pragma once

namespace plimbench {

#if defined(__GNUC__) || defined(__clang__)
#define PLIMBENCH_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define PLIMBENCH_NOINLINE __declspec(noinline)
#else
#define PLIMBENCH_NOINLINE
#endif

// Keeps a definition in the object file even where nothing in the program refers to it.
#if defined(__GNUC__) || defined(__clang__)
#define PLIMBENCH_KEEP __attribute__((used))
#else
#define PLIMBENCH_KEEP
#endif

// Asks for the cache line at `address` ahead of its use; a hint only, never a fault, even for
// a null pointer.
inline void prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

}  // namespace plimbench
