// Starting a program and waiting for its end: standard input given as text, standard output and
// standard error captured apart, optionally under a memory cap. No shell takes part, so a path
// or argument is never read as a command.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plimbench::platform {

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
};

struct PLIM_processOutcome {
  // Set when the program could not be started (or the cap not set), with the reason; the other
  // fields then mean nothing.
  std::optional<std::string> startError;
  // The exit status, or on Linux the number of the signal that ended the program.
  int exitStatus = 0;
  bool endedBySignal = false;
  std::string standardOutput;
  std::string standardError;
};

// Runs the program and waits for its end. Standard output and standard error are read while the
// input is written, so a program that writes much before it reads cannot block either side.
PLIM_processOutcome runProcess(const PLIM_processRequest& request);

// The path of this process's own program; nullopt when the system does not tell.
std::optional<std::string> ownProgramPath();

// Whether this process's standard error is a terminal (a console on Windows).
bool standardErrorIsTerminal();

}  // namespace plimbench::platform
