// A fuzz target over the result reader: any bytes, as a result file or a saved run, are read or
// refused, and what is read survives being written and read again.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(plimbench::fuzz::readFuzzInput(data, size));
  return 0;
}
