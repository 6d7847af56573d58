// What a recorded result holds: the machine, the build, the settings and every run with its
// copies, each with its table. The companion programs read and write it; the result file, the saved-run reader and
// the statistics all work on these types.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "platform/process.hpp"

namespace plimbench::results {

// One table line: an order and each method's milliseconds, absent where the method was not
// measured in that pass.
struct Row {
  std::int32_t order = 0;
  std::optional<std::int64_t> plimMs;
  std::optional<std::int64_t> laplaceMs;
};

// How a run ended.
enum class Ending {
  normal,     // status 0 after the closing wait
  memoryCap,  // status 3 under the memory cap of the recording: the end the cap was set for
  outOfMemory,  // status 3 without a cap
  failed,     // any other status, a signal, or a run that could not be started
  timedOut,   // ended by the recording at its time limit per run
};

// What one run took of the machine, as the system counted it for the program's process: the
// platform's own figures (platform/process.hpp), so that each is declared once.
using Resources = platform::PLIM_resourceUse;

// One copy of the program in a run: how it ended, its table, and what it took of the machine.
struct Copy {
  int exitStatus = 0;
  Ending ending = Ending::normal;
  std::vector<Row> table;
  // The program's whole standard output, as it wrote it.
  std::string console;
  // The signal that ended the copy, where one did; exitStatus then means nothing.
  std::optional<int> signal;
  // Why the copy failed or was ended, in words ("ended by signal 11 (SIGSEGV)"); for files and
  // saved runs that say nothing, failureText gives the reason from the ending.
  std::optional<std::string> failure;
  // Absent in files of format version 1 and in saved console output.
  std::optional<Resources> resources;
  // The CPU the copy was pinned to, if any.
  std::optional<std::uint32_t> cpu;
};

// One run (a round of the recording): every copy of the program that it started at once, copy 0
// first. A recording of one copy has runs of one copy each.
struct Run {
  std::vector<Copy> copies;
};

// Facts of the machine a result was recorded on: the platform layer's list of them (a fact that
// could not be read is absent; the host name is not kept, `name` stands for it), the name the
// machine goes by, and the load around the runs.
struct Machine : platform::PLIM_machineFacts {
  std::string name;
  std::optional<double> loadBefore;
  std::optional<double> loadAfter;
  // The first CPU's frequency at the end of the recording (that at its start is cpuKhz), in kHz.
  std::optional<std::uint64_t> cpuKhzAfter;
};

// Facts of the build that was run, as the program itself carries them.
struct Build {
  std::string version;
  std::string compiler;
  std::string optimisation;
  std::string hardening;
  std::string target;
  std::int32_t firstOrder = 0;
  std::vector<std::string> methods;  // "plim", "laplace"
  std::string allocator;             // "pool" or "platform"
  bool hugePages = false;
};

// How many runs a recording made when it ran until its medians were precise.
struct RunsRule {
  double precision = 0.02;  // the 95% interval of every median within this share of it
  std::int32_t maxRuns = 30;
  std::int64_t maxTimeMs = 600000;
  // "precise", "runs" or "time": what ended the runs.
  std::string stoppedBy;
};

struct Settings {
  std::int32_t answer = 0;
  std::optional<std::uint64_t> memoryCapBytes;
  std::int32_t runs = 0;
  std::optional<std::int64_t> timeoutMs;
  // Copies of the program started together in each run, each with its own memory cap.
  std::int32_t copies = 1;
  // Set for --runs auto.
  std::optional<RunsRule> runsRule;
  // --huge-pages: the program ran with transparent huge pages as built (true) or switched off
  // for it (false); absent where not chosen, which is as built.
  std::optional<bool> hugePages;
};

inline constexpr const char* resultFormat = "plimbench-result";
inline constexpr int resultVersion = 3;

struct Result {
  Machine machine;
  // Absent for runs read from saved console output, which say nothing of their build.
  std::optional<Build> build;
  std::optional<Settings> settings;
  std::vector<Run> runs;
  std::vector<std::string> warnings;
  // When the recording started (UTC, ISO 8601) and what made it; absent in older files.
  std::optional<std::string> recordedAt;
  std::optional<std::string> recorderVersion;
  // The recording was stopped by a signal; the runs are those that had finished.
  bool interrupted = false;
};

// The copies each run of `result` starts at once: its settings' copies, 1 without settings.
std::int32_t copiesOf(const Result& result);

// Whether a copy's times say something of the machine: it ended normally or at a memory end (the
// cap of its recording, or without one the program's own end when memory runs out, status 3,
// which comes after its last pass was printed whole). A copy that failed (another status, a
// signal, no start, no table, a clock that went back) or was ended at its time limit does not.
bool counts(const Copy& copy);

// Whether a run counts: every one of its copies counts. A copy that failed left the others less
// crowded from then on, so none of the run's times is a time of K copies at once.
bool counts(const Run& run);

// Why a copy does not count, in words: its recorded reason where it has one, otherwise what its
// ending says ("ended by signal 11 (SIGSEGV)", "ended with exit status 1", "ran over its time
// limit and was ended"). Empty for a copy that counts.
std::string failureText(const Copy& copy);

// A run named for a reader: "run 3", with ", copy 2" where the runs are of several copies
// (`run` and `copy` from 0, named from 1).
std::string runName(std::size_t run, std::optional<std::size_t> copy, std::int32_t copies);

// One machine's result as an input of the companions: as shown (after compareMachines, told
// apart from the other inputs' names) and where it was read from ("standard input" for -).
struct NamedResult {
  std::string name;
  std::string source;
  Result result;
};

// Input the library refuses to read (a malformed or foreign file, a table the program cannot
// have written), with a message that says why: where in the input, not which file, which the
// caller knows and puts in front.
class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace plimbench::results
