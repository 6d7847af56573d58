// Holds a solved PLIM pass for a test that looks at it from outside: sets up and solves the pass
// of the order given, as the program does, says "ready PID" on standard output and waits, the
// pass's memo tree still in place, until it is killed.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "driver/working_state.hpp"
#include "solvers/memo_minor.hpp"

int main(int argc, char** argv) {
  const long order = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (order < 2 || order > 24) {
    std::cerr << "usage: plimbench_pass_holder ORDER   (2 to 24)\n";
    return 2;
  }
  plimbench::setUpPass(static_cast<std::int32_t>(order));
  static_cast<void>(plimbench::memoMinor(0));
  std::cout << "ready " << ::getpid() << '\n' << std::flush;
  // Only a kill ends it.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
