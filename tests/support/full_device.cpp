// Output that cannot be written.
#include "tests/support/full_device.hpp"

#include <cerrno>

namespace plimbench::testing {

FullDevice::FullDevice(std::size_t capacity, int reason)
    : buffer_(capacity, '\0'), reason_(reason) {
  // With capacity 0 the put area is empty, so the first character already goes to overflow.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FullDevice::int_type FullDevice::overflow(int_type) {
  // The put area is not reset, so buffered text stays pending and a later flush is refused again.
  refuse();
  return traits_type::eof();
}

int FullDevice::sync() {
  if (pptr() == pbase()) return 0;
  refuse();
  return -1;
}

void FullDevice::refuse() {
  ++refusals_;
  if (reason_ != 0) errno = reason_;
}

}  // namespace plimbench::testing
