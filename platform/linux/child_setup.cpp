// In the child, between fork and exec: the program is pinned, bound to die with this process,
// put in a group of its own, kept from huge pages, capped and given its standard streams.
#include "platform/linux/child_setup.hpp"

#include <cerrno>
#include <csignal>

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/huge_pages.hpp"

namespace plimbench::platform {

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

}  // namespace plimbench::platform
