// Starting programs on Linux: each forked, pinned, bound to die with this process, put in a
// process group of its own, capped and given its standard streams in the child, then exec'd; the parent feeds and drains every pipe
// with one poll loop, which also watches each program's end (a pidfd), its deadline and a stop
// request, and reaps each with wait4 for what it took.
#include "platform/process.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/huge_pages.hpp"
#include "platform/linux/kernel_files.hpp"
#include "platform/machine_files.hpp"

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

// A descriptor closed when it goes out of scope.
struct PLIM_descriptor {
  int fd = -1;
  PLIM_descriptor() = default;
  PLIM_descriptor(const PLIM_descriptor&) = delete;
  PLIM_descriptor& operator=(const PLIM_descriptor&) = delete;
  ~PLIM_descriptor() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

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

std::string reason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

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

// What the child tells the parent through its report pipe, whose end closes on a successful exec.
enum PLIM_stage : int { pinning = 1, starting = 2, hugePagesOff = 3 };
struct PLIM_report {
  int stage;
  int error;
};

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(const PLIM_processRequest& request, char* const* argv, ::pid_t parent, int input,
                                int output, int error, int report) {
  // Dies with the thread that forked it; a parent already gone by now would never send it.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  // A group of its own, which a stop or a timeout ends whole: what the program starts ends with it.
  ::setpgid(0, 0);
  if (request.cpu) {
    // A failure to pin is told and the program runs where the system puts it.
    int failure = EINVAL;
    if (*request.cpu < CPU_SETSIZE) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(*request.cpu, &set);
      failure = ::sched_setaffinity(0, sizeof set, &set) == 0 ? 0 : errno;
    }
    if (failure != 0) {
      const PLIM_report told{pinning, failure};
      if (::write(report, &told, sizeof told) < 0) ::_exit(127);
    }
  }
  // A program that was to run without huge pages does not run with them.
  if (request.withoutHugePages && !switchHugePages(false)) {
    const PLIM_report told{hugePagesOff, errno};
    if (::write(report, &told, sizeof told) < 0) ::_exit(127);
    ::_exit(127);
  }
  int failure = 0;
  if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(error, STDERR_FILENO) < 0) {
    failure = errno;
  }
  if (failure == 0 && request.memoryCapBytes) {
    // A cap above the hard limit this process was given cannot be raised to (without the
    // privilege to): that limit is the tighter cap then, and the program still runs.
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) failure = errno;
    const auto cap = static_cast<rlim_t>(*request.memoryCapBytes);
    if (limit.rlim_max == RLIM_INFINITY || cap < limit.rlim_max) limit.rlim_max = cap;
    limit.rlim_cur = limit.rlim_max;
    if (failure == 0 && ::setrlimit(RLIMIT_AS, &limit) != 0) failure = errno;
  }
  if (failure == 0) {
    // The parent ignores SIGPIPE while it writes; the program gets the default back.
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv);
    failure = errno;
  }
  // Nothing is left to do when the report cannot be written: the parent then sees a program that
  // ended at once with status 127.
  const PLIM_report told{starting, failure};
  if (::write(report, &told, sizeof told) < 0) ::_exit(127);
  ::_exit(127);
}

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
    program.outcome.startError = reason("cannot make a pipe", errno);
    return;
  }
  const ::pid_t parent = ::getpid();
  program.start = now();
  program.pid = ::fork();
  if (program.pid < 0) {
    program.outcome.startError = reason("cannot start a process", errno);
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
      program.outcome.pinError = reason(("cannot pin the program to CPU " + std::to_string(*program.request->cpu)).c_str(),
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
    outcome.statusError = reason("its exit status could not be read", waitError);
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
    if (stopPipe[0] >= 0) {
      watched.push_back({stopPipe[0], POLLIN, 0});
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
        case stop: {
          std::array<char, 64> bytes{};
          while (::read(stopPipe[0], bytes.data(), bytes.size()) > 0) {
          }
          break;
        }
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
          reason(((program.hugePagesFailed ? "cannot switch huge pages off for " : "cannot run ") +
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

namespace {

// What each program holds while it runs (the ends of its input, output, error and report pipes
// kept here, and its pidfd), and the more that the one being started holds for a moment (the
// child's ends of its four pipes before they are closed here).
constexpr std::size_t descriptorsEach = 5;
constexpr std::size_t descriptorsStarting = 4;

// The descriptors this process has open; nullopt where /proc is not there to tell.
std::optional<std::size_t> openDescriptors() {
  DIR* const folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return std::nullopt;
  std::size_t count = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(folder);
  // Less the folder's own.
  return count > 0 ? count - 1 : 0;
}

}  // namespace

std::optional<std::string> roomForPrograms(std::size_t count) {
  rlimit limit{};
  const std::optional<std::size_t> open = openDescriptors();
  if (!open || ::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  const std::uint64_t need = *open + descriptorsEach * count + descriptorsStarting;
  if (limit.rlim_cur == RLIM_INFINITY || need <= limit.rlim_cur) return std::nullopt;
  const std::string figures = std::to_string(count) + (count == 1 ? " program" : " programs") +
                              " at once need " + std::to_string(need) + " open files (" +
                              std::to_string(descriptorsEach) + " each, " + std::to_string(descriptorsStarting) +
                              " more while one starts, and the " + std::to_string(*open) + " open already)";
  if (limit.rlim_max != RLIM_INFINITY && need > limit.rlim_max) {
    return figures + "; the limit of open files is " + std::to_string(limit.rlim_cur) + " and cannot be raised above " +
           std::to_string(limit.rlim_max) + " (ulimit -Hn)";
  }
  const rlim_t soft = limit.rlim_cur;
  limit.rlim_cur = limit.rlim_max != RLIM_INFINITY ? limit.rlim_max : static_cast<rlim_t>(need);
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return reason((figures + "; the limit of open files is " + std::to_string(soft) + " and could not be raised").c_str(),
                  errno);
  }
  return std::nullopt;
}

PLIM_processOutcome runProcess(const PLIM_processRequest& request) {
  std::vector<PLIM_processOutcome> outcomes = runProcesses({request});
  return std::move(outcomes.front());
}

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

std::optional<std::string> ownProgramPath() {
  std::array<char, 4096> path{};
  const ::ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  return std::string(path.data(), static_cast<std::size_t>(length));
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace plimbench::platform
