// Starting programs on Windows: CreateProcess with pipes for the three standard streams, each
// program started suspended, put into a job of its own that carries the memory cap and ends with
// this process, pinned where asked, then resumed, so that it never runs a single instruction
// outside the cap. Threads feed and drain the pipes; this thread waits for the programs' ends,
// their deadlines and a stop request.
#include "platform/process.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>

#include <windows.h>
// After windows.h; version 2 takes the memory counters from kernel32, with no further library.
#define PSAPI_VERSION 2
#include <psapi.h>

#include "platform/huge_pages.hpp"

namespace plimbench::platform {
namespace {

// A handle closed when it goes out of scope.
class PLIM_handle {
 public:
  PLIM_handle() = default;
  explicit PLIM_handle(HANDLE handle) : handle_(handle) {}
  PLIM_handle(const PLIM_handle&) = delete;
  PLIM_handle& operator=(const PLIM_handle&) = delete;
  ~PLIM_handle() { reset(); }
  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void reset() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

std::string reason(const std::string& what) {
  const DWORD error = GetLastError();
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = what + ": " + (length > 0 ? std::string(text, length) : "error " + std::to_string(error));
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// One argument quoted so that the C runtime's parsing of the command line gives it back as it
// is: backslashes count only before a quote.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    result.append(character == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    result.push_back(character);
  }
  result.append(2 * backslashes, L'\\');
  result.push_back(L'"');
  return result;
}

// A pipe whose end for the child is inherited and whose end for this process is not.
bool makePipe(PLIM_handle& read, PLIM_handle& write, bool childReads) {
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  if (CreatePipe(read.out(), write.out(), &inherit, 0) == 0) return false;
  return SetHandleInformation(childReads ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

struct PLIM_drain {
  HANDLE pipe;
  std::string* text;
  const std::function<void(std::string_view)>* onPiece;
};

// Reads a pipe to its end on a thread of its own, so that neither output can fill up while the
// other is read or the input written.
DWORD WINAPI drain(void* argument) {
  const auto* job = static_cast<const PLIM_drain*>(argument);
  std::array<char, 65536> buffer{};
  DWORD got = 0;
  while (ReadFile(job->pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0 && got > 0) {
    const std::string_view piece{buffer.data(), got};
    job->text->append(piece);
    if (job->onPiece != nullptr && *job->onPiece) (*job->onPiece)(piece);
  }
  return 0;
}

struct PLIM_feed {
  HANDLE pipe;
  const std::string* text;
};

// Writes the input on a thread of its own, so that a program that reads late holds up neither
// the others nor its own outputs; closes the pipe at the end.
DWORD WINAPI feed(void* argument) {
  const auto* job = static_cast<const PLIM_feed*>(argument);
  std::size_t written = 0;
  while (written < job->text->size()) {
    DWORD sent = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(job->text->size() - written, 65536));
    // A program that has stopped reading gets no more input.
    if (WriteFile(job->pipe, job->text->data() + written, chunk, &sent, nullptr) == 0) break;
    written += sent;
  }
  CloseHandle(job->pipe);
  return 0;
}

// The stop request: set by the console's handler, which runs on a thread of its own, and told to
// a waiting runProcesses by the event.
std::atomic<int> stopSignal{0};
HANDLE stopEvent = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: stopSignal.store(2); break;          // as SIGINT
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT: stopSignal.store(15); break;     // as SIGTERM
    default: return FALSE;
  }
  if (stopEvent != nullptr) SetEvent(stopEvent);
  return TRUE;
}

double secondsOf(const FILETIME& time) {
  return static_cast<double>((std::uint64_t{time.dwHighDateTime} << 32U) | time.dwLowDateTime) * 1e-7;
}

// One program being run, from its start to its end and the end of its outputs.
struct PLIM_running {
  const PLIM_processRequest* request = nullptr;
  PLIM_processOutcome outcome;
  PLIM_handle job;
  PLIM_handle process;
  PLIM_handle outputRead;
  PLIM_handle errorRead;
  PLIM_drain outputDrain{};
  PLIM_drain errorDrain{};
  PLIM_feed inputFeed{};
  std::array<PLIM_handle, 3> threads;
  std::chrono::steady_clock::time_point start;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  bool running = false;
  bool killed = false;
};

void kill(PLIM_running& program) {
  if (!program.running || program.killed) return;
  TerminateJobObject(program.job.get(), 1);
  program.killed = true;
}

// Starts the program suspended, in a job that carries its cap and ends with this process, pinned
// where asked, then lets it run.
void start(PLIM_running& program) {
  const PLIM_processRequest& request = *program.request;
  PLIM_processOutcome& outcome = program.outcome;
  if (request.command.empty()) {
    outcome.startError = "no program to run";
    return;
  }
  if (request.withoutHugePages) {
    outcome.startError = std::string("cannot switch huge pages off for ") + request.command.front() + ": " +
                         std::string(hugePageSwitchMissing().value_or("no such switch here"));
    return;
  }
  std::wstring commandLine;
  for (const std::string& argument : request.command) {
    if (!commandLine.empty()) commandLine.push_back(L' ');
    commandLine += quoted(wide(argument));
  }
  const std::wstring path = wide(request.command.front());

  PLIM_handle inputRead, inputWrite, outputWrite, errorWrite;
  if (!makePipe(inputRead, inputWrite, true) || !makePipe(program.outputRead, outputWrite, false) ||
      !makePipe(program.errorRead, errorWrite, false)) {
    outcome.startError = reason("cannot make a pipe");
    return;
  }
  // The job ends with this process: a program left running would hold its memory past the
  // recording.
  *program.job.out() = CreateJobObjectW(nullptr, nullptr);
  if (program.job.get() == nullptr) {
    outcome.startError = reason("cannot make a job");
    return;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (request.memoryCapBytes) {
    limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_JOB_MEMORY;
    limits.JobMemoryLimit = static_cast<SIZE_T>(*request.memoryCapBytes);
  }
  if (SetInformationJobObject(program.job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits) == 0) {
    outcome.startError = reason("cannot set the memory cap of the job");
    return;
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead.get();
  startup.hStdOutput = outputWrite.get();
  startup.hStdError = errorWrite.get();
  PROCESS_INFORMATION created{};
  program.start = std::chrono::steady_clock::now();
  if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                     &startup, &created) == 0) {
    outcome.startError = reason("cannot run " + request.command.front());
    return;
  }
  *program.process.out() = created.hProcess;
  PLIM_handle thread{created.hThread};
  if (AssignProcessToJobObject(program.job.get(), program.process.get()) == 0) {
    outcome.startError = reason("cannot put " + request.command.front() + " into its job");
    TerminateProcess(program.process.get(), 1);
    WaitForSingleObject(program.process.get(), INFINITE);
    return;
  }
  if (request.cpu) {
    // A failure to pin is told and the program runs where the system puts it.
    if (*request.cpu >= 8 * sizeof(DWORD_PTR)) {
      outcome.pinError = "cannot pin the program to CPU " + std::to_string(*request.cpu) +
                         ": beyond the processors of this process's group";
    } else if (SetProcessAffinityMask(program.process.get(), DWORD_PTR{1} << *request.cpu) == 0) {
      outcome.pinError = reason("cannot pin the program to CPU " + std::to_string(*request.cpu));
    } else {
      outcome.pinnedCpu = request.cpu;
    }
  }
  if (request.timeout) program.deadline = program.start + *request.timeout;
  program.running = true;
  ResumeThread(thread.get());
  // Only the child holds these ends now, so each pipe closes when the program ends.
  inputRead.reset();
  outputWrite.reset();
  errorWrite.reset();

  program.outputDrain = PLIM_drain{program.outputRead.get(), &outcome.standardOutput, &request.onStandardOutput};
  program.errorDrain = PLIM_drain{program.errorRead.get(), &outcome.standardError, nullptr};
  *program.threads[0].out() = CreateThread(nullptr, 0, drain, &program.outputDrain, 0, nullptr);
  *program.threads[1].out() = CreateThread(nullptr, 0, drain, &program.errorDrain, 0, nullptr);
  program.inputFeed = PLIM_feed{inputWrite.get(), &request.input};
  *inputWrite.out() = nullptr;
  *program.threads[2].out() = CreateThread(nullptr, 0, feed, &program.inputFeed, 0, nullptr);
  // Without a thread of its own, the input is written here, before the others are waited for.
  if (program.threads[2].get() == nullptr) feed(&program.inputFeed);
}

// What the ended program took, and how it ended.
void finish(PLIM_running& program) {
  const auto end = std::chrono::steady_clock::now();
  program.running = false;
  PLIM_processOutcome& outcome = program.outcome;
  DWORD status = 0;
  // An ending that cannot be read is never taken for status 0.
  if (GetExitCodeProcess(program.process.get(), &status) == 0) {
    outcome.statusError = reason("its exit status could not be read");
  } else {
    outcome.exitStatus = static_cast<int>(status);
  }
  PLIM_resourceUse use;
  use.wallSeconds = std::chrono::duration<double>(end - program.start).count();
  FILETIME created{}, exited{}, kernel{}, user{};
  if (GetProcessTimes(program.process.get(), &created, &exited, &kernel, &user) != 0) {
    use.userSeconds = secondsOf(user);
    use.systemSeconds = secondsOf(kernel);
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(program.process.get(), &memory, sizeof memory) != 0) {
    use.peakResidentBytes = memory.PeakWorkingSetSize;
    // Windows counts soft and hard faults together; none are told apart as major.
    use.minorFaults = memory.PageFaultCount;
  }
  // The job's accounting where the process's own tells nothing.
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  if (QueryInformationJobObject(program.job.get(), JobObjectBasicAccountingInformation, &accounting,
                                sizeof accounting, nullptr) != 0) {
    if (use.userSeconds == 0 && use.systemSeconds == 0) {
      use.userSeconds = static_cast<double>(accounting.TotalUserTime.QuadPart) * 1e-7;
      use.systemSeconds = static_cast<double>(accounting.TotalKernelTime.QuadPart) * 1e-7;
    }
    if (use.minorFaults == 0) use.minorFaults = accounting.TotalPageFaultCount;
  }
  outcome.resources = use;
  // Whatever the program started ends with it, so that its outputs close.
  TerminateJobObject(program.job.get(), 1);
  for (PLIM_handle& thread : program.threads) {
    if (thread.get() != nullptr) WaitForSingleObject(thread.get(), INFINITE);
  }
  // Without a thread of its own, an output is read here, after the program's end.
  if (program.threads[0].get() == nullptr) drain(&program.outputDrain);
  if (program.threads[1].get() == nullptr) drain(&program.errorDrain);
}

}  // namespace

std::vector<PLIM_processOutcome> runProcesses(const std::vector<PLIM_processRequest>& requests) {
  std::vector<PLIM_running> programs(requests.size());
  if (const std::optional<int> signal = stopRequested()) {
    std::vector<PLIM_processOutcome> outcomes(requests.size());
    for (PLIM_processOutcome& outcome : outcomes) {
      outcome.interrupted = true;
      outcome.startError = "not started: this process was asked to stop (" + signalName(*signal) + ")";
    }
    return outcomes;
  }
  for (std::size_t index = 0; index < requests.size(); ++index) {
    programs[index].request = &requests[index];
    start(programs[index]);
  }

  bool stopping = false;
  for (;;) {
    std::vector<HANDLE> waited;
    std::vector<std::size_t> owners;
    DWORD wait = INFINITE;
    const auto now = std::chrono::steady_clock::now();
    if (!stopping && stopRequested()) {
      stopping = true;
      for (PLIM_running& program : programs) {
        if (!program.running) continue;
        kill(program);
        program.outcome.interrupted = true;
      }
    }
    for (std::size_t index = 0; index < programs.size(); ++index) {
      PLIM_running& program = programs[index];
      if (!program.running) continue;
      if (program.deadline && !program.killed) {
        if (now >= *program.deadline) {
          kill(program);
          program.outcome.timedOut = true;
        } else {
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*program.deadline - now).count() + 1;
          wait = std::min<DWORD>(wait, static_cast<DWORD>(std::min<long long>(left, 3600000)));
        }
      }
      waited.push_back(program.process.get());
      owners.push_back(index);
    }
    if (waited.empty()) break;
    if (stopEvent != nullptr && !stopping) waited.push_back(stopEvent);
    // Beyond what one wait takes, the first ones are waited for and the rest looked at after.
    const auto count = static_cast<DWORD>(std::min<std::size_t>(waited.size(), MAXIMUM_WAIT_OBJECTS));
    const DWORD woke = WaitForMultipleObjects(count, waited.data(), FALSE, wait);
    if (woke == WAIT_FAILED) break;
    for (std::size_t at = 0; at < owners.size(); ++at) {
      PLIM_running& program = programs[owners[at]];
      if (WaitForSingleObject(program.process.get(), 0) == WAIT_OBJECT_0) finish(program);
    }
  }
  std::vector<PLIM_processOutcome> outcomes;
  outcomes.reserve(programs.size());
  for (PLIM_running& program : programs) outcomes.push_back(std::move(program.outcome));
  return outcomes;
}

// Windows has no limit of open handles to keep within.
std::optional<std::string> roomForPrograms(std::size_t) { return std::nullopt; }

PLIM_processOutcome runProcess(const PLIM_processRequest& request) {
  std::vector<PLIM_processOutcome> outcomes = runProcesses({request});
  return std::move(outcomes.front());
}

void installStopHandler() {
  if (stopEvent == nullptr) stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

std::optional<int> stopRequested() {
  const int signal = stopSignal.load();
  if (signal == 0) return std::nullopt;
  return signal;
}

std::optional<std::string> ownProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), result.data(), size, nullptr, nullptr);
  return result;
}

bool standardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace plimbench::platform
