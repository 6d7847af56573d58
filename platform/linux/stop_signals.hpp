// The stop request on Linux (installStopHandler, stopRequested), and the pipe that wakes a poll
// waiting in runProcesses when one comes.
#pragma once

namespace plimbench::platform {

// The end of the stop pipe that a poll watches for reading; -1 where the handler is not
// installed or the pipe could not be made.
int stopWakeDescriptor();

// Takes every byte the handler has written to the stop pipe, so that a poll sleeps again.
void drainStopWakes();

}  // namespace plimbench::platform
