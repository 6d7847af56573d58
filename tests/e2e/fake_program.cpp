// A stand-in for plimbench in tests of plimbench-record: it carries build facts (first order 10),
// reads the answer, and writes the dialogue and one table line whose time the test chooses, then
// ends the way the test asks. Nothing of it takes time, so tests of how many runs a recording
// makes need not wait for real passes.
// Set by the environment variable PLIMBENCH_FAKE, entries separated by ';':
//   times=T1,T2,...  the time of run k (counted in the state file) is T(k mod count), in ms;
//                    a time of `none` writes no table, only the prompt, as the program does when
//                    memory runs out in its first pass
//   orders=O1,O2,... the order of run k's line is O(k mod count) (10, the build's first order,
//                    where not given)
//   laplace=L1,L2,...  run k's line has a Laplace time of L(k mod count) ms, none for `none`
//                    (as where not given: the build measures PLIM only)
//   state=PATH       a file that counts the runs; without it every run is the first
//   started=PATH     a line with the process id is added to this file at the start
//   end=E1,E2,...    run k ends as E(k mod count) says: normal, fail, abort, segv, hang or memory
//                    (status 0, status 1, SIGABRT, SIGSEGV, wait until killed, or the program's
//                    end when memory runs out: its message and status 3)
//   hold=PATH        after its table, reads the named pipe PATH to its end before it ends: the
//                    test decides when the run is over
//   from=N           runs before the Nth (from 0) end normally whatever `end` says
//   once=PATH        only the process that makes the folder PATH ends as `end` says; any other
//                    ends normally (of copies started at once, exactly one)
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/compiler.hpp"

namespace plimbench {

extern const char buildFacts[];
PLIMBENCH_KEEP const char buildFacts[] =
    "PLIMBENCH-BUILD-FACTS/1\nversion=" PLIMBENCH_VERSION
    "\ncompiler=fake\noptimisation=none\nhardening=off\ntarget=fake\nfirst_order=10\nmethods=plim\n"
    "allocator=pool\nhuge_pages=off\n";

}  // namespace plimbench

namespace {

std::map<std::string, std::string> settings() {
  std::map<std::string, std::string> found;
  const char* text = std::getenv("PLIMBENCH_FAKE");
  std::istringstream entries(text != nullptr ? text : "");
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    const auto equals = entry.find('=');
    if (equals != std::string::npos) found[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  return found;
}

// The number of runs before this one, counted in `path`, which this run then counts up.
long runsBefore(const std::string& path) {
  if (path.empty()) return 0;
  long count = 0;
  std::ifstream(path) >> count;
  std::ofstream(path, std::ios::trunc) << count + 1 << '\n';
  return count;
}

// The entry of `list` (entries separated by ',') for run `run`, counting round the list.
std::string entryFor(const std::string& list, long run) {
  std::vector<std::string> entries;
  std::istringstream items(list);
  for (std::string item; std::getline(items, item, ',');) entries.push_back(item);
  if (entries.empty()) return "";
  return entries[static_cast<std::size_t>(run) % entries.size()];
}

}  // namespace

int main() {
  std::map<std::string, std::string> fake = settings();
  if (!fake["started"].empty()) std::ofstream(fake["started"], std::ios::app) << ::getpid() << '\n';
  const long run = runsBefore(fake["state"]);
  const std::string time = entryFor(fake["times"].empty() ? "1" : fake["times"], run);
  const int order = std::stoi(entryFor(fake["orders"].empty() ? "10" : fake["orders"], run));
  const std::string laplace = entryFor(fake["laplace"].empty() ? "none" : fake["laplace"], run);

  std::cout << "Zeitgrenze (min) > " << std::flush;
  const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  if (time != "none") {
    std::printf("\n\n      |    PLIM   |  Laplace\n------+-----------+----------\n");
    std::printf("%2dx%2d | %9lld | ", order, order, std::stoll(time));
    if (laplace != "none") std::printf("%9lld", std::stoll(laplace));
    std::printf("\n");
  }
  std::fflush(stdout);

  if (!fake["hold"].empty()) {
    std::ifstream hold(fake["hold"]);
    const std::string told{std::istreambuf_iterator<char>(hold), std::istreambuf_iterator<char>()};
  }
  const bool chosen = fake["once"].empty() || ::mkdir(fake["once"].c_str(), 0700) == 0;
  const std::string end = run >= std::atol(fake["from"].c_str()) && chosen ? entryFor(fake["end"], run) : std::string();
  if (end == "fail") {
    std::cerr << "fake: told to fail\n";
    return 1;
  }
  if (end == "abort") std::raise(SIGABRT);
  if (end == "segv") std::raise(SIGSEGV);
  if (end == "memory") {
    std::cerr << "\nAbnormal program termination\n";
    return 3;
  }
  if (end == "hang") {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  return 0;
}
