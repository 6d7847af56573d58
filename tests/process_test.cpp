// Tests of starting programs: the input, the two outputs kept apart, the exit status and the end
// by a signal, arguments passed as they are, the memory cap, what a program took, its timeout,
// several programs at once each on its CPU, their death with the parent, and a stop request.
// The program started is
// tests/process_child_main.cpp (PLIMBENCH_PROCESS_CHILD: the program, or what runs it on this
// machine under an emulator).
#include "platform/process.hpp"

#include "platform/huge_pages.hpp"
#include "platform/machine.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef __linux__
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace plimbench::platform {
namespace {

PLIM_processRequest childRequest(std::vector<std::string> arguments, std::string input = {},
                                 std::optional<std::uint64_t> cap = std::nullopt) {
  PLIM_processRequest request;
  request.command = {PLIMBENCH_PROCESS_CHILD};
  request.command.insert(request.command.end(), arguments.begin(), arguments.end());
  request.input = std::move(input);
  request.memoryCapBytes = cap;
  return request;
}

PLIM_processOutcome runChild(std::vector<std::string> arguments, std::string input = {},
                             std::optional<std::uint64_t> cap = std::nullopt) {
  return runProcess(childRequest(std::move(arguments), std::move(input), cap));
}

// Whether this runs under Wine, whose counters of another process are not Windows' (its ntdll
// says so).
bool underWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

std::string withoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(RunProcess, FeedsInputAndKeepsTheOutputsApart) {
  struct Case {
    const char* name;
    std::string input;
    std::string status;
  };
  const Case cases[] = {
      {"answer and Enters", "0\n\n", "0"},
      {"no input at all", "", "3"},
      {"more input than a pipe holds", std::string(300000, 'a'), "1"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const PLIM_processOutcome outcome = runChild({"echo", entry.status}, entry.input);
    ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
    EXPECT_FALSE(outcome.endedBySignal);
    EXPECT_EQ(outcome.exitStatus, std::stoi(entry.status));
    // The program's own text mode turns its line ends into CR LF on Windows.
    std::string output = outcome.standardOutput;
    std::erase(output, '\r');
    EXPECT_EQ(output, entry.input);
    EXPECT_EQ(outcome.standardError.substr(0, outcome.standardError.find_first_of("\r\n")),
              "read " + std::to_string(entry.input.size()) + " bytes");
  }
}

TEST(RunProcess, ReadsBothOutputsWhileItWritesTheInput) {
  // More than any pipe buffers on either output before the program reads a byte: reading one
  // stream at a time, or writing all input first, would wait for ever.
  const PLIM_processOutcome outcome = runChild({"flood", "1000000"}, std::string(200000, 'i'));
  ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.standardError.size(), 1000000U);
  EXPECT_NE(outcome.standardOutput.find("read 200000 bytes"), std::string::npos);
  EXPECT_EQ(outcome.standardOutput.find_first_not_of('x'), 1000000U);
}

TEST(RunProcess, PassesArgumentsAsTheyAreWithoutAShell) {
  const std::vector<std::string> arguments{"two words", "", "$(echo no) `echo no` ; exit 9", "a\"quote",
                                           "back\\slash\\", "tail\\\\\"", "*"};
  std::vector<std::string> command{"arguments"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const PLIM_processOutcome outcome = runChild(command);
  ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
  std::string expected;
  for (const std::string& argument : arguments) expected += "<" + argument + ">\n";
  std::string got = outcome.standardOutput;
  std::erase(got, '\r');
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(got, expected);
}

TEST(RunProcess, SaysWhyAProgramCannotStart) {
  PLIM_processRequest request;
  request.command = {"/no/such/folder/program"};
  const PLIM_processOutcome outcome = runProcess(request);
  ASSERT_TRUE(outcome.startError.has_value());
  EXPECT_NE(outcome.startError->find("/no/such/folder/program"), std::string::npos) << *outcome.startError;
}

TEST(RunProcess, WithoutHugePagesWhereTheSystemHasNoSwitchTheProgramDoesNotStart) {
  if (!hugePageSwitchMissing()) GTEST_SKIP() << "this system has the switch (tests/linux/huge_pages_switch_test.cpp)";
  PLIM_processRequest request = childRequest({"echo", "0"}, "x");
  request.withoutHugePages = true;
  const PLIM_processOutcome outcome = runProcess(request);
  ASSERT_TRUE(outcome.startError);
  EXPECT_NE(outcome.startError->find("cannot switch huge pages off"), std::string::npos) << *outcome.startError;
  EXPECT_EQ(outcome.standardOutput, "") << "the program ran";
}

#if PLIMBENCH_PROCESS_SIGNALS
TEST(RunProcess, TellsAnEndBySignal) {
  const PLIM_processOutcome outcome = runChild({"abort"});
  ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
  EXPECT_TRUE(outcome.endedBySignal);
  EXPECT_EQ(outcome.exitStatus, 6);
}
#endif

#if PLIMBENCH_PROCESS_CAP_ACTS
TEST(RunProcess, TheMemoryCapStopsTheProgramAndNotLess) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> cap;
    const char* mebibytes;
    int status;
  };
  const Case cases[] = {
      {"under a cap of 128 MiB, 192 MiB fail", std::uint64_t{128} << 20U, "192", 3},
      {"under a cap of 128 MiB, 16 MiB fit", std::uint64_t{128} << 20U, "16", 0},
      {"without a cap, 192 MiB fit", std::nullopt, "192", 0},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const PLIM_processOutcome outcome = runChild({"allocate", entry.mebibytes}, {}, entry.cap);
    ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
    EXPECT_EQ(outcome.exitStatus, entry.status) << outcome.standardError;
  }
}
#endif

TEST(RunProcess, CountsWhatTheProgramTook) {
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Processor time the program uses at least, and memory it touches at least.
    double cpuSeconds;
    std::uint64_t touchedBytes;
  };
  const Case cases[] = {
      {"a program that reads and ends", {"echo", "0"}, 0, 0},
      {"a program that keeps a CPU busy for 0.3 s of processor time", {"spin", "300"}, 0.3, 0},
      {"a program that touches 64 MiB", {"allocate", "64"}, 0, 64 * MiB},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const PLIM_processOutcome outcome = runChild(entry.arguments, "input\n");
    ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.standardError;
    ASSERT_TRUE(outcome.resources.has_value());
    const PLIM_resourceUse& use = *outcome.resources;
    EXPECT_GT(use.wallSeconds, 0);
    if (underWine()) continue;
    const double cpu = use.userSeconds + use.systemSeconds;
    // The counters' own granularity: a scheduler tick at most.
    constexpr double slack = 0.02;
    EXPECT_GE(cpu, entry.cpuSeconds - slack);
    // One thread cannot use more processor time than the time it ran.
    EXPECT_LE(cpu, use.wallSeconds + slack) << "user " << use.userSeconds << ", system " << use.systemSeconds
                                            << ", wall " << use.wallSeconds;
    EXPECT_GE(use.peakResidentBytes, entry.touchedBytes);
    EXPECT_GT(use.peakResidentBytes, 0U);
    // A program's start alone faults its pages in.
    EXPECT_GT(use.minorFaults, 0U);
    EXPECT_LT(use.majorFaults, use.minorFaults);
#ifdef __linux__
    ASSERT_TRUE(use.stealShare.has_value());
    EXPECT_GE(*use.stealShare, 0);
    EXPECT_LE(*use.stealShare, 1);
#else
    EXPECT_FALSE(use.stealShare.has_value());
#endif
  }
  if (underWine()) {
    GTEST_SKIP() << "Wine does not count another process's processor time, working set and page faults as Windows "
                    "does (0.15 s for 0.3 s of spinning, no peak working set, no faults): only the wall time is checked";
  }
}

TEST(RunProcess, AProgramThatCannotStartTookNothing) {
  PLIM_processRequest request;
  request.command = {"/no/such/folder/program"};
  const PLIM_processOutcome outcome = runProcess(request);
  ASSERT_TRUE(outcome.startError.has_value());
  EXPECT_FALSE(outcome.resources.has_value());
}

TEST(SignalName, NamesTheSignalsAndNumbersTheRest) {
  struct Case {
    int signal;
    const char* name;
  };
  const Case cases[] = {{2, "SIGINT"},  {6, "SIGABRT"},  {9, "SIGKILL"},   {11, "SIGSEGV"},
                        {15, "SIGTERM"}, {31, "SIGSYS"}, {0, "signal 0"}, {64, "signal 64"}, {-1, "signal -1"}};
  for (const Case& entry : cases) EXPECT_EQ(signalName(entry.signal), entry.name) << entry.signal;
}

TEST(RunProcess, ATimeoutEndsAProgramThatHangsAndNoOtherOne) {
  PLIM_processRequest hanging = childRequest({"hang"});
  // Short only because the program never ends by itself.
  hanging.timeout = std::chrono::milliseconds(200);
  const PLIM_processOutcome ended = runProcess(hanging);
  ASSERT_FALSE(ended.startError.has_value()) << *ended.startError;
  EXPECT_TRUE(ended.timedOut);
  EXPECT_FALSE(ended.interrupted);
  ASSERT_TRUE(ended.resources.has_value());
  EXPECT_GE(ended.resources->wallSeconds, 0.2);
#if PLIMBENCH_PROCESS_SIGNALS
  EXPECT_TRUE(ended.endedBySignal);
  EXPECT_EQ(ended.exitStatus, SIGKILL);
#endif

  PLIM_processRequest quick = childRequest({"echo", "4"}, "text");
  quick.timeout = std::chrono::minutes(5);
  const PLIM_processOutcome finished = runProcess(quick);
  ASSERT_FALSE(finished.startError.has_value()) << *finished.startError;
  EXPECT_FALSE(finished.timedOut);
  EXPECT_EQ(finished.exitStatus, 4);
  EXPECT_EQ(withoutCarriageReturns(finished.standardOutput), "text");
}

TEST(RunProcesses, RunsProgramsTogetherEachPinnedWhereAsked) {
  const std::vector<std::uint32_t> cpus = usableCpuList();
  ASSERT_FALSE(cpus.empty()) << "the system tells no CPU this process may use";
  // A CPU each where there are two; both on the one there is otherwise.
  const std::uint32_t first = cpus.front();
  const std::uint32_t second = cpus.size() > 1 ? cpus[1] : first;
  std::vector<PLIM_processRequest> requests{childRequest({"affinity"}), childRequest({"affinity"}),
                                            childRequest({"echo", "5"}, "third")};
  requests[0].cpu = first;
  requests[1].cpu = second;
  const std::vector<PLIM_processOutcome> outcomes = runProcesses(requests);
  ASSERT_EQ(outcomes.size(), 3U);
  for (std::size_t index = 0; index < 2; ++index) {
    SCOPED_TRACE(index);
    const PLIM_processOutcome& outcome = outcomes[index];
    ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_FALSE(outcome.pinError.has_value()) << *outcome.pinError;
    EXPECT_EQ(outcome.pinnedCpu, requests[index].cpu);
    EXPECT_EQ(withoutCarriageReturns(outcome.standardOutput), std::to_string(*requests[index].cpu) + "\n");
  }
  // One not pinned, among them: its own output, and its affinity untouched.
  EXPECT_EQ(outcomes[2].exitStatus, 5);
  EXPECT_EQ(withoutCarriageReturns(outcomes[2].standardOutput), "third");
  EXPECT_FALSE(outcomes[2].pinnedCpu.has_value());
  EXPECT_FALSE(outcomes[2].pinError.has_value());
}

TEST(RunProcesses, SaysWhenAProgramCannotBePinnedAndRunsItAnyway) {
  PLIM_processRequest request = childRequest({"echo", "0"}, "x");
  // No machine has this CPU.
  request.cpu = 100000;
  const std::vector<PLIM_processOutcome> outcomes = runProcesses({request});
  ASSERT_EQ(outcomes.size(), 1U);
  ASSERT_FALSE(outcomes[0].startError.has_value()) << *outcomes[0].startError;
  EXPECT_EQ(outcomes[0].exitStatus, 0);
  EXPECT_EQ(withoutCarriageReturns(outcomes[0].standardOutput), "x");
  EXPECT_FALSE(outcomes[0].pinnedCpu.has_value());
  ASSERT_TRUE(outcomes[0].pinError.has_value());
  EXPECT_NE(outcomes[0].pinError->find("100000"), std::string::npos) << *outcomes[0].pinError;
}

#ifdef __linux__
// A fresh folder of its own under the system's temporary one, removed at the end.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plimbench-process-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

TEST(RunProcesses, RunsTheProgramsAtTheSameTime) {
  // The reader of a named pipe waits until a writer opens it: run one after the other, the first
  // would wait for ever (here: until its timeout, a safety net only).
  ScratchFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string fifo = (folder.path / "meeting").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  std::vector<PLIM_processRequest> requests{childRequest({"fifo-read", fifo}), childRequest({"fifo-write", fifo})};
  for (PLIM_processRequest& request : requests) request.timeout = std::chrono::minutes(1);
  const std::vector<PLIM_processOutcome> outcomes = runProcesses(requests);
  ASSERT_EQ(outcomes.size(), 2U);
  for (const PLIM_processOutcome& outcome : outcomes) {
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.exitStatus, 0);
  }
  EXPECT_EQ(outcomes[0].standardOutput, "met\n");
}

// Whether the process is gone: waits for its end through a pipe it alone holds, with a bound
// that is a safety net only.
bool endOfPipe(int readEnd) {
  pollfd watched{readEnd, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, 60000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char byte = 0;
    const ::ssize_t got = ::read(readEnd, &byte, 1);
    if (got == 0) return true;
    if (got < 0 && errno != EINTR) return false;
  }
}

TEST(RunProcess, TheProgramDiesWithTheProcessThatStartedIt) {
  // The grandchild inherits the write end of `held` (no close-on-exec) and is its last holder
  // once its parent is gone: the pipe's end is the grandchild's death.
  int held[2];
  int told[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
  const ::pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    ::close(held[0]);
    ::close(told[0]);
    PLIM_processRequest request = childRequest({"hang"});
    const int toldEnd = told[1];
    // Once the grandchild runs, its pid goes to the test and this process ends on the spot.
    request.onStandardOutput = [toldEnd](std::string_view piece) {
      if (::write(toldEnd, piece.data(), piece.size()) < 0) ::_exit(2);
      ::_exit(0);
    };
    static_cast<void>(runProcess(request));
    ::_exit(1);
  }
  ::close(held[1]);
  ::close(told[1]);
  std::string ready;
  std::array<char, 64> buffer{};
  for (::ssize_t got = 0; (got = ::read(told[0], buffer.data(), buffer.size())) > 0;) {
    ready.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(told[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the parent ended with " << status;
  ASSERT_EQ(ready.substr(0, 6), "ready ") << ready;
  const ::pid_t grandchild = std::atoi(ready.c_str() + 6);
  const bool gone = endOfPipe(held[0]);
  ::close(held[0]);
  if (!gone && grandchild > 0) ::kill(grandchild, SIGKILL);
  EXPECT_TRUE(gone) << "the program outlived the process that started it";
}

// Runs `test` in a process of its own (for what stays for the rest of a process's life: signal
// handlers and dispositions, limits) and gives its exit status; -1 where it ended otherwise.
template <typename Test>
int inOwnProcess(Test test) {
  const ::pid_t tester = ::fork();
  if (tester < 0) return -1;
  if (tester == 0) ::_exit(test());
  int status = 0;
  if (::waitpid(tester, &status, 0) != tester || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The statuses that a handler of SIGCHLD took, so that the test can tell it did.
std::atomic<int> statusesTaken{0};
extern "C" void takeEveryStatus(int) {
  const int saved = errno;
  while (::waitpid(-1, nullptr, WNOHANG) > 0) statusesTaken.fetch_add(1);
  errno = saved;
}

TEST(RunProcess, AStatusIsNeverLostToSigchldNorALostOneTakenForANormalEnd) {
  // Ignored SIGCHLD, as a parent may leave it: the kernel would throw the statuses away unless
  // the default is set back before the programs start.
  const int ignored = inOwnProcess([] {
    ::signal(SIGCHLD, SIG_IGN);
    const PLIM_processOutcome outcome = runChild({"abort"});
    if (outcome.startError || outcome.statusError) return 10;
    return outcome.endedBySignal && outcome.exitStatus == SIGABRT ? 0 : 11;
  });
  EXPECT_EQ(ignored, 0) << "with SIGCHLD ignored: " << (ignored == 10 ? "no status" : "not SIGABRT");
  // A handler of this process that waits for every child takes the status first: the program
  // ended, but how is unknown, which must not read as status 0. SIGCHLD is held back until the
  // program is known to have ended, and let through before the layer can look, so that the
  // handler is always first.
  const int taken = inOwnProcess([] {
    sigset_t childSignal;
    ::sigemptyset(&childSignal);
    ::sigaddset(&childSignal, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &childSignal, nullptr);
    struct sigaction action {};
    action.sa_handler = takeEveryStatus;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, nullptr);
    PLIM_processRequest request = childRequest({"hang"});
    std::string said;
    bool ended = false;
    request.onStandardOutput = [&](std::string_view piece) {
      said.append(piece);
      if (ended || said.find('\n') == std::string::npos || said.substr(0, 6) != "ready ") return;
      ended = true;
      const ::pid_t program = std::atoi(said.c_str() + 6);
      ::kill(program, SIGKILL);
      // Ended, and left unreaped for the handler.
      siginfo_t info{};
      while (::waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
      }
      // The pending SIGCHLD is handled before this returns.
      ::sigprocmask(SIG_UNBLOCK, &childSignal, nullptr);
    };
    const PLIM_processOutcome outcome = runProcess(request);
    if (!ended) return 15;
    if (statusesTaken.load() != 1) return 12;
    if (!outcome.statusError) return 13;
    return outcome.statusError->find("exit status could not be read") != std::string::npos ? 0 : 14;
  });
  EXPECT_EQ(taken, 0) << "with the status taken: "
                      << (taken == 12   ? "the handler took none"
                          : taken == 13 ? "read as an ending"
                          : taken == 15 ? "the program never said it was ready"
                                        : "no reason");
}

TEST(RoomForPrograms, CountsWhatTheProgramsHoldAndRaisesTheSoftLimit) {
  // Under a limit of 60 open files: as many programs as it lets start all start, one more is
  // refused with the figures; with the soft limit lower, it is raised to the hard one.
  const int result = inOwnProcess([] {
    rlimit limit{60, 60};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 10;
    std::size_t most = 0;
    while (most < 60 && !roomForPrograms(most + 1)) ++most;
    if (most < 2 || most >= 60) return 11;
    const std::optional<std::string> refusal = roomForPrograms(most + 1);
    if (!refusal || refusal->find("open files") == std::string::npos ||
        refusal->find("cannot be raised above 60") == std::string::npos) {
      return 12;
    }
    const std::vector<PLIM_processOutcome> outcomes =
        runProcesses(std::vector<PLIM_processRequest>(most, childRequest({"echo", "0"}, "x")));
    for (const PLIM_processOutcome& outcome : outcomes) {
      if (outcome.startError || outcome.exitStatus != 0) return 13;
    }
    limit = {20, 60};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 14;
    if (roomForPrograms(most)) return 15;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur != 60) return 16;
    return 0;
  });
  const char* const failures[] = {"cannot set the limit", "no count of programs fits, or all do", "no figures in the refusal",
                                  "a program that fit could not start", "cannot lower the soft limit",
                                  "refused below the hard limit", "the soft limit not raised"};
  EXPECT_EQ(result, 0) << (result >= 10 && result <= 16 ? failures[result - 10] : "unexpected status");
}

TEST(RunProcess, AStopOrATimeoutEndsWhatTheProgramStartedAndSoDoesItsEnd) {
  // The program's child inherits the write end of `held` and holds it last once the program is
  // gone: the pipe's end is that child's end. The program hangs until it is ended (a timeout, a
  // stop) or, in the last case, ends on its own at once.
  enum class Ending { timeout, stop, programEnd };
  for (const Ending ending : {Ending::timeout, Ending::stop, Ending::programEnd}) {
    SCOPED_TRACE(static_cast<int>(ending));
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    // In a process of its own, since the stop handler stays for the rest of the process's life.
    const ::pid_t tester = ::fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
      ::close(held[0]);
      installStopHandler();
      PLIM_processRequest request = childRequest({"hang-with-child"});
      if (ending == Ending::timeout) request.timeout = std::chrono::milliseconds(200);
      if (ending == Ending::stop) request.onStandardOutput = [](std::string_view) { ::raise(SIGTERM); };
      if (ending == Ending::programEnd) request = childRequest({"leave-child"});
      const PLIM_processOutcome outcome = runProcess(request);
      ::close(held[1]);
      ::_exit(outcome.startError ? 10 : 0);
    }
    ::close(held[1]);
    const bool gone = endOfPipe(held[0]);
    ::close(held[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(tester, &status, 0), tester);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the tester ended with " << status;
    EXPECT_TRUE(gone) << "what the program started outlived it";
  }
}

TEST(RunProcess, AStopRequestEndsTheRunningProgramAndStartsNoOther) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalName(signal));
    // In a process of its own, since the handler stays for the rest of the process's life.
    const ::pid_t tester = ::fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
      installStopHandler();
      PLIM_processRequest request = childRequest({"hang"});
      // Once the program runs, this process is asked to stop, as `kill` (or a closed terminal)
      // would ask it.
      request.onStandardOutput = [signal](std::string_view) { ::raise(signal); };
      const PLIM_processOutcome outcome = runProcess(request);
      if (!outcome.interrupted || outcome.timedOut) ::_exit(10);
      if (!outcome.endedBySignal || outcome.exitStatus != SIGKILL) ::_exit(11);
      if (stopRequested() != signal) ::_exit(12);
      // Reaped: no child of this process is left.
      if (::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD) ::_exit(13);
      const PLIM_processOutcome next = runProcess(childRequest({"echo", "0"}));
      if (!next.interrupted || !next.startError || next.resources) ::_exit(14);
      if (::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD) ::_exit(15);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(tester, &status, 0), tester);
    ASSERT_TRUE(WIFEXITED(status)) << "the tester ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    const char* const failures[] = {"not interrupted, or timed out", "not ended by SIGKILL", "not the signal told",
                                    "a child left after the run", "a program started after the request",
                                    "a child left after the refused start"};
    const int code = WEXITSTATUS(status);
    EXPECT_EQ(code, 0) << (code >= 10 && code <= 15 ? failures[code - 10] : "unexpected status");
  }
}
#endif

}  // namespace
}  // namespace plimbench::platform
