// How the program ends when an exception escapes.
#include "platform/abnormal_end.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace plimbench::platform {
namespace {

[[noreturn]] void endAbnormally() noexcept {
  // Standard error is unbuffered, so the message needs no heap, which may be exhausted by now;
  // on Windows its text mode gives the line ends their CR. _Exit drops the table output still
  // buffered instead of flushing it, and runs no destructors.
  constexpr std::string_view message = "\nAbnormal program termination\n";
  static_cast<void>(std::fwrite(message.data(), 1, message.size(), stderr));
  std::_Exit(3);
}

}  // namespace

void installAbnormalEnd() { std::set_terminate(endAbnormally); }

}  // namespace plimbench::platform
