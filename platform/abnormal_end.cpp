// How the program ends when an exception escapes.
#include "platform/abnormal_end.hpp"

#include <cerrno>
#include <exception>
#include <string_view>

#include <unistd.h>

namespace plimbench::platform {
namespace {

[[noreturn]] void endAbnormally() noexcept {
  // Only async-signal-safe calls: the handler may run with the heap exhausted, and _exit
  // drops the buffered table output instead of flushing it.
  constexpr std::string_view message = "\nAbnormal program termination\n";
  const char* next = message.data();
  auto left = message.size();
  while (left > 0) {
    const auto written = ::write(STDERR_FILENO, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  ::_exit(3);
}

}  // namespace

void installAbnormalEnd() { std::set_terminate(endAbnormally); }

}  // namespace plimbench::platform
