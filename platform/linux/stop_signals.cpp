// SIGHUP, SIGINT and SIGTERM as a stop request on Linux: the handler sets a flag and writes a
// byte to a pipe, which wakes a poll waiting in runProcesses.
#include "platform/linux/stop_signals.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/process.hpp"

namespace plimbench::platform {
namespace {

// The stop request: set by the handler, which also writes a byte to the pipe so that a poll
// waiting in runProcesses wakes.
std::atomic<int> stopSignal{0};
std::array<int, 2> stopPipe{-1, -1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void onStopSignal(int signal) {
  const int saved = errno;
  stopSignal.store(signal, std::memory_order_relaxed);
  const char byte = 0;
  if (stopPipe[1] >= 0 && ::write(stopPipe[1], &byte, 1) < 0) {
    // A full pipe has woken the loop already.
  }
  errno = saved;
}

}  // namespace

void installStopHandler() {
  if (stopPipe[0] < 0 && ::pipe2(stopPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) stopPipe = {-1, -1};
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  ::sigemptyset(&action.sa_mask);
  // Other blocking calls of the process go on; the poll of runProcesses is woken by the pipe.
  action.sa_flags = SA_RESTART;
  // A closed terminal (SIGHUP) stops a recording as a kill does, its finished runs kept.
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

std::optional<int> stopRequested() {
  const int signal = stopSignal.load(std::memory_order_relaxed);
  if (signal == 0) return std::nullopt;
  return signal;
}

int stopWakeDescriptor() { return stopPipe[0]; }

void drainStopWakes() {
  std::array<char, 64> bytes{};
  while (::read(stopPipe[0], bytes.data(), bytes.size()) > 0) {
  }
}

}  // namespace plimbench::platform
