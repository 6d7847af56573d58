// Output that cannot be written, like /dev/full: for tests of what a lost table does.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace plimbench::testing {

// Text stays in a buffer of `capacity` characters until a flush or an overflow sends it to the
// device, which refuses it: the flush or write fails with `reason` in errno (0 leaves errno as
// it is, as a stream without a system error would). A flush with nothing buffered succeeds.
class FullDevice : public std::streambuf {
 public:
  FullDevice(std::size_t capacity, int reason);

  // How many times text was sent to the device.
  int refusals() const { return refusals_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void refuse();

  std::string buffer_;
  int reason_;
  int refusals_ = 0;
};

}  // namespace plimbench::testing
