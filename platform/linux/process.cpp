// Starting a program on Linux: fork, the cap and the standard streams set in the child, exec;
// the parent feeds and drains the pipes with poll until both outputs close.
#include "platform/process.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plimbench::platform {
namespace {

// Both ends of a pipe, closed when it goes out of scope.
struct PLIM_pipe {
  std::array<int, 2> ends{-1, -1};
  PLIM_pipe() = default;
  PLIM_pipe(const PLIM_pipe&) = delete;
  PLIM_pipe& operator=(const PLIM_pipe&) = delete;
  ~PLIM_pipe() {
    closeEnd(0);
    closeEnd(1);
  }
  bool open() { return ::pipe2(ends.data(), O_CLOEXEC) == 0; }
  void closeEnd(std::size_t end) {
    if (ends.at(end) >= 0) ::close(ends.at(end));
    ends.at(end) = -1;
  }
};

std::string reason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// In the child, between fork and exec: only async-signal-safe calls. A failure is reported as
// its errno through `report`, whose end closes on a successful exec.
[[noreturn]] void becomeProgram(const PLIM_processRequest& request, char* const* argv, int input, int output,
                                int error, int report) {
  int failure = 0;
  if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(error, STDERR_FILENO) < 0) {
    failure = errno;
  }
  if (failure == 0 && request.memoryCapBytes) {
    rlimit limit{};
    limit.rlim_cur = static_cast<rlim_t>(*request.memoryCapBytes);
    limit.rlim_max = static_cast<rlim_t>(*request.memoryCapBytes);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) failure = errno;
  }
  if (failure == 0) {
    // The parent ignores SIGPIPE while it writes; the program gets the default back.
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv);
    failure = errno;
  }
  // Nothing is left to do when the report cannot be written: the parent then sees a program that
  // ended at once with status 127.
  if (::write(report, &failure, sizeof failure) < 0) ::_exit(127);
  ::_exit(127);
}

}  // namespace

PLIM_processOutcome runProcess(const PLIM_processRequest& request) {
  PLIM_processOutcome outcome;
  if (request.command.empty()) {
    outcome.startError = "no program to run";
    return outcome;
  }
  std::vector<std::string> arguments = request.command;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  PLIM_pipe input;
  PLIM_pipe output;
  PLIM_pipe error;
  PLIM_pipe report;
  if (!input.open() || !output.open() || !error.open() || !report.open()) {
    outcome.startError = reason("cannot make a pipe", errno);
    return outcome;
  }
  // A program that ends without reading all of its input must not end this process too.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  const ::pid_t child = ::fork();
  if (child < 0) {
    outcome.startError = reason("cannot start a process", errno);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return outcome;
  }
  if (child == 0) {
    becomeProgram(request, argv.data(), input.ends[0], output.ends[1], error.ends[1], report.ends[1]);
  }
  input.closeEnd(0);
  // Writes of the input take what the pipe has room for, so that the outputs are read meanwhile.
  ::fcntl(input.ends[1], F_SETFL, ::fcntl(input.ends[1], F_GETFL) | O_NONBLOCK);
  output.closeEnd(1);
  error.closeEnd(1);
  report.closeEnd(1);

  // The report pipe closes on exec, or carries the errno of what failed before it.
  int failure = 0;
  ::ssize_t got = 0;
  do {
    got = ::read(report.ends[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  const bool started = got == 0;

  std::size_t written = 0;
  if (!started || request.input.empty()) input.closeEnd(1);
  std::array<char, 65536> buffer{};
  while (output.ends[0] >= 0 || error.ends[0] >= 0 || input.ends[1] >= 0) {
    std::array<pollfd, 3> watched{{{output.ends[0], POLLIN, 0}, {error.ends[0], POLLIN, 0}, {input.ends[1], POLLOUT, 0}}};
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t stream = 0; stream < 2; ++stream) {
      if (watched.at(stream).revents == 0) continue;
      PLIM_pipe& pipe = stream == 0 ? output : error;
      const ::ssize_t read = ::read(pipe.ends[0], buffer.data(), buffer.size());
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0) {
        pipe.closeEnd(0);
        continue;
      }
      const std::string_view piece{buffer.data(), static_cast<std::size_t>(read)};
      (stream == 0 ? outcome.standardOutput : outcome.standardError).append(piece);
      if (stream == 0 && request.onStandardOutput) request.onStandardOutput(piece);
    }
    if (watched[2].revents != 0) {
      const ::ssize_t sent = ::write(input.ends[1], request.input.data() + written, request.input.size() - written);
      if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // A program that has stopped reading gets no more input.
      if (sent < 0) {
        input.closeEnd(1);
        continue;
      }
      written += static_cast<std::size_t>(sent);
      if (written == request.input.size()) input.closeEnd(1);
    }
  }

  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  if (!started) {
    outcome.startError = reason(("cannot run " + request.command.front()).c_str(), failure);
    return outcome;
  }
  if (WIFSIGNALED(status)) {
    outcome.endedBySignal = true;
    outcome.exitStatus = WTERMSIG(status);
  } else {
    outcome.exitStatus = WEXITSTATUS(status);
  }
  return outcome;
}

std::vector<PLIM_processOutcome> runProcesses(const std::vector<PLIM_processRequest>& requests) {
  std::vector<PLIM_processOutcome> outcomes;
  for (const PLIM_processRequest& request : requests) outcomes.push_back(runProcess(request));
  return outcomes;
}

void installStopHandler() {}

std::optional<int> stopRequested() { return std::nullopt; }

std::optional<std::string> ownProgramPath() {
  std::array<char, 4096> path{};
  const ::ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  return std::string(path.data(), static_cast<std::size_t>(length));
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace plimbench::platform
