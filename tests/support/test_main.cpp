// The main of every unit-test binary: GoogleTest's, under the address-space cap that the build
// gives this binary (PLIMBENCH_TEST_ADDRESS_SPACE_MIB), so that a runaway regression fails its
// test with std::bad_alloc instead of growing until the kernel's out-of-memory killer acts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "tests/support/address_space_cap.hpp"

int main(int argc, char** argv) {
  constexpr std::uint64_t cap = std::uint64_t{PLIMBENCH_TEST_ADDRESS_SPACE_MIB} << 20U;
  if (!plimbench::testing::capAddressSpace(cap)) {
    std::fprintf(stderr, "cannot cap the address space at %llu MiB\n",
                 static_cast<unsigned long long>(PLIMBENCH_TEST_ADDRESS_SPACE_MIB));
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
