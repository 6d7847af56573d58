// Starting a program and waiting for its end: standard input given as text, standard output and
// standard error captured apart, optionally under a memory cap. No shell takes part, so a path
// or argument is never read as a command.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plimbench::platform {

// What one process took, as the system counted it (Linux: wait4's rusage; Windows: the
// process's times and memory counters and the job's accounting).
struct PLIM_resourceUse {
  // From start to end, by a monotonic clock.
  double wallSeconds = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  std::uint64_t peakResidentBytes = 0;
  std::uint64_t minorFaults = 0;
  std::uint64_t majorFaults = 0;
  std::uint64_t voluntarySwitches = 0;
  std::uint64_t involuntarySwitches = 0;
  // Linux: the share (0 to 1) of all the machine's processor time that its host took (the steal
  // column of /proc/stat) between start and end; absent elsewhere.
  std::optional<double> stealShare;
};

struct PLIM_processRequest {
  // The program's path first, then its arguments, each passed as it is.
  std::vector<std::string> command;
  // Written to the program's standard input, which is then closed.
  std::string input;
  // On Linux an address-space limit set in the child before the program starts; on Windows the
  // memory limit of a job that holds the program from its first instruction.
  std::optional<std::uint64_t> memoryCapBytes;
  // Given each piece of standard output as it arrives, for progress; on Windows from a thread of
  // its own, while the caller waits.
  std::function<void(std::string_view)> onStandardOutput;
  // The program is killed once it has run this long (timedOut; on Linux also endedBySignal with
  // SIGKILL).
  std::optional<std::chrono::milliseconds> timeout;
  // The program, and every program it starts, gets no transparent huge pages (Linux: the
  // PR_SET_THP_DISABLE switch set in the child before the program starts). Where the system has
  // no such switch (platform::hugePageSwitchMissing), the program is not started.
  bool withoutHugePages = false;
  // The CPU to pin the program to. Where it cannot be pinned, pinError says why and the program
  // runs where the system puts it.
  std::optional<std::uint32_t> cpu;
};

struct PLIM_processOutcome {
  // Set when the program could not be started (or the cap not set), with the reason; the other
  // fields then mean nothing. Also set, with `interrupted`, for a program not started because
  // this process had already been asked to stop.
  std::optional<std::string> startError;
  // Set when the program ran but how it ended could not be read (Linux: its status was taken
  // before this process could wait for it), with the reason; exitStatus then means nothing, and
  // such a run is a failed one, never a normal one.
  std::optional<std::string> statusError;
  // The exit status, or on Linux the number of the signal that ended the program.
  int exitStatus = 0;
  bool endedBySignal = false;
  std::string standardOutput;
  std::string standardError;
  // Killed at its timeout.
  bool timedOut = false;
  // Killed because this process was asked to stop (see stopRequested).
  bool interrupted = false;
  // Absent when the program could not be started.
  std::optional<PLIM_resourceUse> resources;
  // Set when pinning to the request's CPU worked; otherwise pinError says why it did not.
  std::optional<std::uint32_t> pinnedCpu;
  std::optional<std::string> pinError;
};

// Runs the program and waits for its end. Standard output and standard error are read while the
// input is written, so a program that writes much before it reads cannot block either side.
// The programs started die with this process (Linux: the parent-death signal, SIGKILL, which the
// kernel sends when the thread that started them ends; Windows: their job, which closes with
// this process). Each runs with what it starts in a group of its own (Linux: a process group;
// Windows: its job), which is ended whole when the program is killed (a timeout, a stop) and
// when it ends.
PLIM_processOutcome runProcess(const PLIM_processRequest& request);

// Starts every program at (as near as possible) the same moment and waits for all; each one's
// pipes are fed and drained while they all run, so that none blocks another. The outcomes are in
// the order of the requests. On Linux, SIGCHLD is set back to its default first where it is
// ignored (as a parent may leave it), since the kernel then discards the programs' statuses.
std::vector<PLIM_processOutcome> runProcesses(const std::vector<PLIM_processRequest>& requests);

// Makes room for `count` programs at once in runProcesses among the open files: each holds a few
// descriptors while it runs (Linux: its pipes and its pidfd), on top of those this process has
// open already. Raises the soft limit up to the hard one where that is needed. Why they cannot
// fit, with the figures, where they cannot; Windows counts no such limit.
std::optional<std::string> roomForPrograms(std::size_t count);

// SIGINT, SIGTERM and SIGHUP (Windows: Ctrl-C, Ctrl-Break, closing the console) no longer end
// this process at once: they set a flag; a running runProcess(es) then kills its programs and
// returns with `interrupted`, and starts no other. Install once, early in main.
void installStopHandler();
// The signal that asked this process to stop (SIGHUP 1, SIGINT 2, SIGTERM 15), if any yet.
std::optional<int> stopRequested();

// "SIGSEGV" for 11 and so on; "signal N" for a number without a name.
std::string signalName(int signal);

// The path of this process's own program; nullopt when the system does not tell.
std::optional<std::string> ownProgramPath();

// Whether this process's standard error is a terminal (a console on Windows).
bool standardErrorIsTerminal();

}  // namespace plimbench::platform
