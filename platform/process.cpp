// What starting programs shares between the systems: the names of signals.
#include "platform/process.hpp"

#include <array>
#include <string_view>

namespace plimbench::platform {

// Linux's numbers, which x86-64 and arm64 share and which the result files hold whatever system
// reads them.
std::string signalName(int signal) {
  static constexpr std::array<std::string_view, 32> names{
      "",        "SIGHUP",  "SIGINT",    "SIGQUIT", "SIGILL",    "SIGTRAP", "SIGABRT",  "SIGBUS",
      "SIGFPE",  "SIGKILL", "SIGUSR1",   "SIGSEGV", "SIGUSR2",   "SIGPIPE", "SIGALRM",  "SIGTERM",
      "SIGSTKFLT", "SIGCHLD", "SIGCONT", "SIGSTOP", "SIGTSTP",   "SIGTTIN", "SIGTTOU",  "SIGURG",
      "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGWINCH",  "SIGIO",   "SIGPWR",   "SIGSYS"};
  if (signal > 0 && static_cast<std::size_t>(signal) < names.size()) {
    return std::string(names.at(static_cast<std::size_t>(signal)));
  }
  return "signal " + std::to_string(signal);
}

}  // namespace plimbench::platform
