// Starting a program on Windows: CreateProcess with pipes for the three standard streams, the
// program started suspended, put into a job that carries the memory cap, then resumed, so that
// it never runs a single instruction outside the cap.
#include "platform/process.hpp"

#include <algorithm>
#include <array>
#include <string>

#include <windows.h>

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

}  // namespace

PLIM_processOutcome runProcess(const PLIM_processRequest& request) {
  PLIM_processOutcome outcome;
  if (request.command.empty()) {
    outcome.startError = "no program to run";
    return outcome;
  }
  std::wstring commandLine;
  for (const std::string& argument : request.command) {
    if (!commandLine.empty()) commandLine.push_back(L' ');
    commandLine += quoted(wide(argument));
  }
  const std::wstring program = wide(request.command.front());

  PLIM_handle inputRead, inputWrite, outputRead, outputWrite, errorRead, errorWrite;
  if (!makePipe(inputRead, inputWrite, true) || !makePipe(outputRead, outputWrite, false) ||
      !makePipe(errorRead, errorWrite, false)) {
    outcome.startError = reason("cannot make a pipe");
    return outcome;
  }

  // The job ends with this process: a program left running would hold its memory past the
  // recording.
  PLIM_handle job{CreateJobObjectW(nullptr, nullptr)};
  if (job.get() == nullptr) {
    outcome.startError = reason("cannot make a job");
    return outcome;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (request.memoryCapBytes) {
    limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_JOB_MEMORY;
    limits.JobMemoryLimit = static_cast<SIZE_T>(*request.memoryCapBytes);
  }
  if (SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits) == 0) {
    outcome.startError = reason("cannot set the memory cap of the job");
    return outcome;
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead.get();
  startup.hStdOutput = outputWrite.get();
  startup.hStdError = errorWrite.get();
  PROCESS_INFORMATION process{};
  if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                     nullptr, &startup, &process) == 0) {
    outcome.startError = reason("cannot run " + request.command.front());
    return outcome;
  }
  PLIM_handle processHandle{process.hProcess};
  PLIM_handle threadHandle{process.hThread};
  if (AssignProcessToJobObject(job.get(), processHandle.get()) == 0) {
    outcome.startError = reason("cannot put " + request.command.front() + " into its job");
    TerminateProcess(processHandle.get(), 1);
    return outcome;
  }
  ResumeThread(threadHandle.get());
  // Only the child holds these ends now, so each pipe closes when the program ends.
  inputRead.reset();
  outputWrite.reset();
  errorWrite.reset();

  PLIM_drain outputDrain{outputRead.get(), &outcome.standardOutput, &request.onStandardOutput};
  PLIM_drain errorDrain{errorRead.get(), &outcome.standardError, nullptr};
  PLIM_handle output{CreateThread(nullptr, 0, drain, &outputDrain, 0, nullptr)};
  PLIM_handle error{CreateThread(nullptr, 0, drain, &errorDrain, 0, nullptr)};
  std::size_t written = 0;
  while (written < request.input.size()) {
    DWORD sent = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(request.input.size() - written, 65536));
    // A program that has stopped reading gets no more input.
    if (WriteFile(inputWrite.get(), request.input.data() + written, chunk, &sent, nullptr) == 0) break;
    written += sent;
  }
  inputWrite.reset();
  // Without a thread of its own, an output is read here, after the input is written.
  if (output.get() == nullptr) drain(&outputDrain);
  if (error.get() == nullptr) drain(&errorDrain);
  for (HANDLE thread : {output.get(), error.get()}) {
    if (thread != nullptr) WaitForSingleObject(thread, INFINITE);
  }

  WaitForSingleObject(processHandle.get(), INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(processHandle.get(), &status);
  outcome.exitStatus = static_cast<int>(status);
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
