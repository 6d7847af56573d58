// A program for the tests of starting programs: what it does is named by its first argument.
//   echo STATUS       copies standard input to standard output, says so on standard error, and
//                     ends with STATUS
//   arguments ...     writes each further argument on a line of its own, between < and >
//   flood BYTES       writes BYTES to standard output and to standard error before it reads its
//                     input, then says how much input it read
//   allocate MIB      takes and touches MIB mebibytes; ends with 3 when it cannot, as plimbench
//                     does, and 0 when it can
//   abort             ends by abort()
//   hang              says "ready PID" on standard output, then waits until it is killed
//   hang-with-child   starts a child of its own that waits until it is killed (Linux), then
//                     does as hang
//   leave-child       starts such a child and ends at once, with 0 (Linux)
//   spin MS           keeps a CPU busy until it has used MS milliseconds of processor time
//   affinity          writes the CPUs it may run on ("0,3"), or "unknown"
//   fifo-read PATH    reads a line from the named pipe PATH and writes it out; waits for a
//   fifo-write PATH   program that writes "met" into it
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sched.h>
#include <unistd.h>
#endif

namespace {

int processId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

std::string affinity() {
  std::string list;
#ifdef _WIN32
  DWORD_PTR mask = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &mask, &system) == 0) return "unknown";
  for (unsigned cpu = 0; cpu < 8 * sizeof mask; ++cpu) {
    if ((mask >> cpu & 1U) != 0) list += (list.empty() ? "" : ",") + std::to_string(cpu);
  }
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return "unknown";
  for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE}; ++cpu) {
    if (CPU_ISSET(cpu, &set)) list += (list.empty() ? "" : ",") + std::to_string(cpu);
  }
#endif
  return list;
}

// Processor time this process has used, in seconds.
double cpuSeconds() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user) == 0) return 0;
  const auto ticks = [](const FILETIME& time) {
    return static_cast<double>((std::uint64_t{time.dwHighDateTime} << 32U) | time.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) * 1e-7;
#else
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  std::string what = argv[1];
  if (what == "echo" && argc == 3) {
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cout << input << std::flush;
    std::cerr << "read " << input.size() << " bytes\n";
    return std::atoi(argv[2]);
  }
  if (what == "arguments") {
    for (int index = 2; index < argc; ++index) std::cout << '<' << argv[index] << ">\n";
    return 0;
  }
  if (what == "flood" && argc == 3) {
    const std::string bytes(std::strtoul(argv[2], nullptr, 10), 'x');
    std::cout << bytes << std::flush;
    std::cerr << bytes << std::flush;
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cout << "\nread " << input.size() << " bytes\n";
    return 0;
  }
  if (what == "allocate" && argc == 3) {
    const std::size_t bytes = std::strtoul(argv[2], nullptr, 10) << 20U;
    try {
      std::vector<char> block(bytes, 1);
      std::cout << "took " << block.size() << " bytes\n";
      return 0;
    } catch (const std::bad_alloc&) {
      std::cerr << "Abnormal program termination\n";
      return 3;
    }
  }
  if (what == "abort") std::abort();
#ifndef _WIN32
  if (what == "hang-with-child" || what == "leave-child") {
    const ::pid_t child = ::fork();
    if (child < 0) return 65;
    if (child == 0) {
      for (;;) ::pause();
    }
    if (what == "leave-child") return 0;
    what = "hang";
  }
#endif
  if (what == "hang") {
    std::cout << "ready " << processId() << '\n' << std::flush;
    // Only a kill ends it.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  if (what == "spin" && argc == 3) {
    const double seconds = std::strtod(argv[2], nullptr) / 1000;
    volatile std::uint64_t turns = 0;
    while (cpuSeconds() < seconds) turns = turns + 1;
    return 0;
  }
  if (what == "affinity") {
    std::cout << affinity() << '\n';
    return 0;
  }
  if (what == "fifo-read" && argc == 3) {
    std::ifstream fifo(argv[2]);
    std::string line;
    std::getline(fifo, line);
    std::cout << line << '\n';
    return line == "met" ? 0 : 1;
  }
  if (what == "fifo-write" && argc == 3) {
    std::ofstream fifo(argv[2]);
    fifo << "met\n";
    return fifo.good() ? 0 : 1;
  }
  return 64;
}
