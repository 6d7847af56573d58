// What starting programs on Linux shares: descriptors that close themselves, and the words of a
// call that failed.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace plimbench::platform {

// Both ends of a pipe, closed when it goes out of scope.
struct PLIM_pipe {
  std::array<int, 2> ends{-1, -1};
  PLIM_pipe() = default;
  PLIM_pipe(const PLIM_pipe&) = delete;
  PLIM_pipe& operator=(const PLIM_pipe&) = delete;
  ~PLIM_pipe();
  // Both ends closed on exec.
  bool open();
  void closeEnd(std::size_t end);
};

// A descriptor closed when it goes out of scope.
struct PLIM_descriptor {
  int fd = -1;
  PLIM_descriptor() = default;
  PLIM_descriptor(const PLIM_descriptor&) = delete;
  PLIM_descriptor& operator=(const PLIM_descriptor&) = delete;
  ~PLIM_descriptor();
  void reset();
};

// "what: " and the system's words for `error`.
std::string failureReason(const char* what, int error);

}  // namespace plimbench::platform
