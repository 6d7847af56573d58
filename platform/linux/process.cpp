// Starting programs on Linux: each forked and set up in the child (child_setup), then exec'd;
// the parent feeds and drains every pipe with one poll loop, which also watches each program's
// end (a pidfd), its deadline and a stop request (stop_signals), and reaps each with wait4 for
// what it took.
#include "platform/process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <span>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/child_setup.hpp"
#include "platform/linux/descriptors.hpp"
#include "platform/linux/kernel_files.hpp"
#include "platform/linux/stop_signals.hpp"
#include "platform/machine_files.hpp"

namespace plimbench::platform {
namespace {

double seconds(const timespec& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9; }

timespec now() {
  timespec time{};
  ::clock_gettime(CLOCK_MONOTONIC, &time);
  return time;
}

double secondsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

std::uint64_t count(long value) { return value > 0 ? static_cast<std::uint64_t>(value) : 0; }

std::optional<PLIM_cpuTimes> cpuTimesNow() { return cpuTimesFromFiles(readKernelFile); }

// One program being run, from its fork to its reaping and the end of its outputs.
struct PLIM_running {
  const PLIM_processRequest* request = nullptr;
  PLIM_processOutcome outcome;
  std::vector<std::string> arguments;
  std::vector<char*> argv;
  PLIM_pipe input;
  PLIM_pipe output;
  PLIM_pipe error;
  PLIM_pipe report;
  PLIM_descriptor ended;  // a pidfd, readable once the program has ended; -1 where the kernel has none
  ::pid_t pid = -1;
  bool started = false;
  bool reaped = false;
  bool killed = false;
  std::size_t written = 0;
  timespec start{};
  std::optional<timespec> deadline;
  std::optional<PLIM_cpuTimes> cpuAtStart;
  int startFailure = 0;
  // The start failed at switching huge pages off.
  bool hugePagesFailed = false;
};

bool passed(const timespec& deadline, const timespec& time) {
  return time.tv_sec > deadline.tv_sec || (time.tv_sec == deadline.tv_sec && time.tv_nsec >= deadline.tv_nsec);
}

int millisecondsUntil(const timespec& deadline, const timespec& time) {
  if (passed(deadline, time)) return 0;
  const double left = seconds(deadline) - seconds(time);
  // Rounded up, so that the poll never wakes just before the deadline and spins.
  return static_cast<int>(std::min(left * 1000.0 + 1.0, 3600000.0));
}

// Forks the program; the outcome holds why when it cannot be.
void start(PLIM_running& program) {
  const PLIM_processRequest& request = *program.request;
  if (request.command.empty()) {
    program.outcome.startError = "no program to run";
    return;
  }
  program.arguments = request.command;
  for (std::string& argument : program.arguments) program.argv.push_back(argument.data());
  program.argv.push_back(nullptr);
  if (!program.input.open() || !program.output.open() || !program.error.open() || !program.report.open()) {
    program.outcome.startError = failureReason("cannot make a pipe", errno);
    return;
  }
  const ::pid_t parent = ::getpid();
  program.start = now();
  program.pid = ::fork();
  if (program.pid < 0) {
    program.outcome.startError = failureReason("cannot start a process", errno);
    return;
  }
  if (program.pid == 0) {
    becomeProgram(request, program.argv.data(), parent, program.input.ends[0], program.output.ends[1],
                  program.error.ends[1], program.report.ends[1]);
  }
  // Here too, so that the group is there whichever of the two runs first.
  ::setpgid(program.pid, program.pid);
#ifdef SYS_pidfd_open
  program.ended.fd = static_cast<int>(::syscall(SYS_pidfd_open, program.pid, 0));
#endif
  if (request.timeout) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(*request.timeout).count();
    timespec deadline = program.start;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
    deadline.tv_nsec += static_cast<long>(nanoseconds % 1000000000);
    if (deadline.tv_nsec >= 1000000000) {
      deadline.tv_nsec -= 1000000000;
      ++deadline.tv_sec;
    }
    program.deadline = deadline;
  }
  program.input.closeEnd(0);
  program.output.closeEnd(1);
  program.error.closeEnd(1);
  program.report.closeEnd(1);
  // Writes of the input take what the pipe has room for, and reads of the outputs what is there,
  // so that no pipe holds up another, nor the end of a program whose pipes something else holds.
  for (const int end : {program.input.ends[1], program.output.ends[0], program.error.ends[0]}) {
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
  }
}

// Reads the child's report until its pipe closes: on exec, or after a failure to start.
void readReport(PLIM_running& program) {
  program.started = true;
  for (;;) {
    PLIM_report told{};
    const ::ssize_t got = ::read(program.report.ends[0], &told, sizeof told);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<::ssize_t>(sizeof told)) break;
    if (told.stage == pinning) {
      program.outcome.pinError = failureReason(("cannot pin the program to CPU " + std::to_string(*program.request->cpu)).c_str(),
                                        told.error);
    } else {
      program.started = false;
      program.startFailure = told.error;
      program.hugePagesFailed = told.stage == hugePagesOff;
    }
  }
  program.report.closeEnd(0);
  if (program.started && program.request->cpu && !program.outcome.pinError) program.outcome.pinnedCpu = program.request->cpu;
  if (!program.started || program.request->input.empty()) program.input.closeEnd(1);
}

// Takes what one output holds now; closes it at its end.
void readOutput(PLIM_running& program, bool standardOutput, std::span<char> buffer) {
  PLIM_pipe& pipe = standardOutput ? program.output : program.error;
  for (;;) {
    const ::ssize_t read = ::read(pipe.ends[0], buffer.data(), buffer.size());
    if (read < 0 && errno == EINTR) continue;
    if (read < 0 && errno == EAGAIN) return;
    if (read <= 0) {
      pipe.closeEnd(0);
      return;
    }
    const std::string_view piece{buffer.data(), static_cast<std::size_t>(read)};
    (standardOutput ? program.outcome.standardOutput : program.outcome.standardError).append(piece);
    if (standardOutput && program.request->onStandardOutput) program.request->onStandardOutput(piece);
    if (static_cast<std::size_t>(read) < buffer.size()) return;
  }
}

void writeInput(PLIM_running& program) {
  const std::string& input = program.request->input;
  const ::ssize_t sent = ::write(program.input.ends[1], input.data() + program.written, input.size() - program.written);
  if (sent < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // A program that has stopped reading gets no more input.
  if (sent < 0) {
    program.input.closeEnd(1);
    return;
  }
  program.written += static_cast<std::size_t>(sent);
  if (program.written == input.size()) program.input.closeEnd(1);
}

// Ends the program's process group, the program with whatever it started; while the program is
// not reaped its number names the group, which no other can take.
void kill(PLIM_running& program) {
  if (program.reaped || program.killed || program.pid <= 0) return;
  ::kill(-program.pid, SIGKILL);
  ::kill(program.pid, SIGKILL);
  program.killed = true;
}

// Reaps the program if it has ended, with what it took.
void reap(PLIM_running& program, std::span<char> buffer) {
  // Whatever the program started ends with it, as a Windows job does: its group is ended while
  // the program, ended but not reaped, still holds the group's number.
  siginfo_t ended{};
  if (::waitid(P_PID, static_cast<id_t>(program.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
      ended.si_pid == program.pid) {
    ::kill(-program.pid, SIGKILL);
  }
  int status = 0;
  rusage usage{};
  ::pid_t got = 0;
  do {
    got = ::wait4(program.pid, &status, WNOHANG, &usage);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return;
  const int waitError = errno;
  const timespec end = now();
  program.reaped = true;
  program.ended.reset();
  program.input.closeEnd(1);
  // What the program wrote before it ended is in its pipes still; a program it started may hold
  // them open, and is not waited for.
  if (program.output.ends[0] >= 0) readOutput(program, true, buffer);
  if (program.error.ends[0] >= 0) readOutput(program, false, buffer);
  program.output.closeEnd(0);
  program.error.closeEnd(0);
  if (!program.started) return;
  PLIM_processOutcome& outcome = program.outcome;
  // Someone else took the status (SIGCHLD ignored, or a handler that waits): how the program
  // ended is unknown, which is never an ending of its own.
  if (got < 0) {
    outcome.statusError = failureReason("its exit status could not be read", waitError);
    return;
  }

  if (WIFSIGNALED(status)) {
    outcome.endedBySignal = true;
    outcome.exitStatus = WTERMSIG(status);
  } else {
    outcome.exitStatus = WEXITSTATUS(status);
  }
  PLIM_resourceUse use;
  use.wallSeconds = seconds(end) - seconds(program.start);
  use.userSeconds = secondsOf(usage.ru_utime);
  use.systemSeconds = secondsOf(usage.ru_stime);
  // In KiB. Also counts what the child shared of this process between fork and exec, which is
  // a floor of this process's own size.
  use.peakResidentBytes = count(usage.ru_maxrss) * 1024;
  use.minorFaults = count(usage.ru_minflt);
  use.majorFaults = count(usage.ru_majflt);
  use.voluntarySwitches = count(usage.ru_nvcsw);
  use.involuntarySwitches = count(usage.ru_nivcsw);
  if (program.cpuAtStart) {
    if (const auto cpuAtEnd = cpuTimesNow()) use.stealShare = stealShare(*program.cpuAtStart, *cpuAtEnd);
  }
  outcome.resources = use;
}

bool finished(const PLIM_running& program) { return program.pid <= 0 || program.reaped; }

}  // namespace

std::vector<PLIM_processOutcome> runProcesses(const std::vector<PLIM_processRequest>& requests) {
  std::vector<PLIM_running> programs(requests.size());
  for (std::size_t index = 0; index < requests.size(); ++index) programs[index].request = &requests[index];
  if (const std::optional<int> signal = stopRequested()) {
    std::vector<PLIM_processOutcome> outcomes(requests.size());
    for (PLIM_processOutcome& outcome : outcomes) {
      outcome.interrupted = true;
      outcome.startError = "not started: this process was asked to stop (" + signalName(*signal) + ")";
    }
    return outcomes;
  }

  // Ignored, SIGCHLD (or SA_NOCLDWAIT) has the kernel reap every program as it ends and throw its
  // status away, as a parent may have left it to this process; the default keeps the statuses.
  struct sigaction child {};
  if (::sigaction(SIGCHLD, nullptr, &child) == 0 &&
      (((child.sa_flags & SA_SIGINFO) == 0 && child.sa_handler == SIG_IGN) || (child.sa_flags & SA_NOCLDWAIT) != 0)) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGCHLD, &byDefault, nullptr);
  }

  // A program that ends without reading all of its input must not end this process too.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  // All forked first, then each report read, so that they start as near together as they can.
  const std::optional<PLIM_cpuTimes> cpuAtStart = cpuTimesNow();
  for (PLIM_running& program : programs) {
    program.cpuAtStart = cpuAtStart;
    start(program);
  }
  for (PLIM_running& program : programs) {
    if (program.pid > 0) readReport(program);
  }

  std::vector<char> storage(65536);
  const std::span<char> buffer{storage};
  bool stopping = false;
  std::vector<pollfd> watched;
  // Where each watched descriptor belongs: the program, and which of its ends.
  enum PLIM_end { input, output, error, ended, stop };
  std::vector<std::pair<std::size_t, PLIM_end>> owners;
  while (!std::all_of(programs.begin(), programs.end(), finished)) {
    if (!stopping && stopRequested()) {
      stopping = true;
      for (PLIM_running& program : programs) {
        if (finished(program)) continue;
        kill(program);
        program.outcome.interrupted = true;
      }
    }
    const timespec time = now();
    int wait = -1;
    watched.clear();
    owners.clear();
    for (std::size_t index = 0; index < programs.size(); ++index) {
      PLIM_running& program = programs[index];
      if (finished(program)) continue;
      if (program.deadline && !program.killed) {
        if (passed(*program.deadline, time)) {
          kill(program);
          program.outcome.timedOut = true;
        } else {
          const int left = millisecondsUntil(*program.deadline, time);
          wait = wait < 0 ? left : std::min(wait, left);
        }
      }
      if (program.input.ends[1] >= 0) {
        watched.push_back({program.input.ends[1], POLLOUT, 0});
        owners.emplace_back(index, input);
      }
      if (program.output.ends[0] >= 0) {
        watched.push_back({program.output.ends[0], POLLIN, 0});
        owners.emplace_back(index, output);
      }
      if (program.error.ends[0] >= 0) {
        watched.push_back({program.error.ends[0], POLLIN, 0});
        owners.emplace_back(index, error);
      }
      if (program.ended.fd >= 0) {
        watched.push_back({program.ended.fd, POLLIN, 0});
        owners.emplace_back(index, ended);
      } else {
        // Without a pidfd the end is looked for now and then: the deadline's precision, not a
        // measured time, depends on it.
        wait = wait < 0 ? 10 : std::min(wait, 10);
      }
    }
    if (stopWakeDescriptor() >= 0) {
      watched.push_back({stopWakeDescriptor(), POLLIN, 0});
      owners.emplace_back(0, stop);
    }
    if (::poll(watched.data(), watched.size(), wait) < 0 && errno != EINTR) break;
    for (std::size_t at = 0; at < watched.size(); ++at) {
      if (watched[at].revents == 0) continue;
      const auto [index, end] = owners[at];
      PLIM_running& program = programs[index];
      switch (end) {
        case input:
          if (program.input.ends[1] >= 0) writeInput(program);
          break;
        case output:
        case error:
          if ((end == output ? program.output : program.error).ends[0] >= 0) readOutput(program, end == output, buffer);
          break;
        case stop:
          drainStopWakes();
          break;
        case ended:
          break;
      }
    }
    // Every program is asked whether it has ended: a pidfd's wakeup is only a hint here, and a
    // program without one has nothing else.
    if (!stopping && stopRequested()) continue;
    for (PLIM_running& program : programs) {
      if (!finished(program)) reap(program, buffer);
    }
  }
  ::sigaction(SIGPIPE, &previous, nullptr);

  std::vector<PLIM_processOutcome> outcomes;
  outcomes.reserve(programs.size());
  for (PLIM_running& program : programs) {
    if (program.pid > 0 && !program.started) {
      program.outcome.startError =
          failureReason(((program.hugePagesFailed ? "cannot switch huge pages off for " : "cannot run ") +
                  program.request->command.front())
                     .c_str(),
                 program.startFailure);
      program.outcome.resources.reset();
      program.outcome.pinnedCpu.reset();
    }
    outcomes.push_back(std::move(program.outcome));
  }
  return outcomes;
}

PLIM_processOutcome runProcess(const PLIM_processRequest& request) {
  std::vector<PLIM_processOutcome> outcomes = runProcesses({request});
  return std::move(outcomes.front());
}

std::optional<std::string> ownProgramPath() {
  std::array<char, 4096> path{};
  const ::ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  return std::string(path.data(), static_cast<std::size_t>(length));
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace plimbench::platform
