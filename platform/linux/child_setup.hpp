// The child's side of starting a program on Linux, between fork and exec, and what it tells the
// parent of a step that failed.
#pragma once

#include <sys/types.h>

#include "platform/process.hpp"

namespace plimbench::platform {

// What the child tells the parent through its report pipe, whose end closes on a successful exec.
enum PLIM_stage : int { pinning = 1, starting = 2, hugePagesOff = 3 };
struct PLIM_report {
  int stage;
  int error;
};

// Becomes the program `argv` names, with `input`, `output` and `error` as its standard streams:
// pinned, bound to die with the thread that forked it (`parent`), in a process group of its own,
// without huge pages and capped as `request` says. A step that fails is written to `report`; the
// child then ends with status 127. Only async-signal-safe calls, as the child of a fork.
[[noreturn]] void becomeProgram(const PLIM_processRequest& request, char* const* argv, ::pid_t parent, int input,
                                int output, int error, int report);

}  // namespace plimbench::platform
