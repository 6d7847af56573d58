// Descriptors and failed calls on Linux, for starting programs.
#include "platform/linux/descriptors.hpp"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace plimbench::platform {

PLIM_pipe::~PLIM_pipe() {
  closeEnd(0);
  closeEnd(1);
}

// Needs both ends closed beforehand, since pipe2 overwrites their numbers without closing them.
bool PLIM_pipe::open() { return ::pipe2(ends.data(), O_CLOEXEC) == 0; }

void PLIM_pipe::closeEnd(std::size_t end) {
  if (ends.at(end) >= 0) ::close(ends.at(end));
  // Marks the end closed, so the destructor cannot close a number since reused for another
  // descriptor.
  ends.at(end) = -1;
}

PLIM_descriptor::~PLIM_descriptor() { reset(); }

void PLIM_descriptor::reset() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Copies strerror's text, which a later call may overwrite.
std::string failureReason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

}  // namespace plimbench::platform
