// What a recorded result holds: the machine, the build, the settings and every run with its
// table. The companion programs read and write it; the result file, the saved-run reader and
// the statistics all work on these types.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plimbench::results {

// One table line: an order and each method's milliseconds, absent where the method was not
// measured in that pass.
struct PLIM_row {
  std::int32_t order = 0;
  std::optional<std::int64_t> plimMs;
  std::optional<std::int64_t> laplaceMs;
};

// How a run ended.
enum class PLIM_ending {
  normal,     // status 0 after the closing wait
  memoryCap,  // status 3 under the memory cap of the recording: the end the cap was set for
  outOfMemory,  // status 3 without a cap
  failed,     // any other status, a signal, or a run that could not be started
};

struct PLIM_run {
  int exitStatus = 0;
  PLIM_ending ending = PLIM_ending::normal;
  std::vector<PLIM_row> table;
  // The program's whole standard output, as it wrote it.
  std::string console;
};

// Facts of the machine a result was recorded on; a fact that could not be read is absent.
struct PLIM_machine {
  std::string name;
  std::optional<std::string> cpuModel;
  std::optional<std::uint32_t> logicalCpus;
  std::optional<std::uint64_t> memoryBytes;
  std::optional<std::string> operatingSystem;
  std::optional<std::string> kernel;
  std::optional<std::string> architecture;
  std::optional<std::uint64_t> pageSize;
  // Linux's transparent huge page mode: "always", "madvise" or "never".
  std::optional<std::string> hugePageMode;
  std::optional<std::string> governor;
  std::optional<bool> virtualMachine;
  std::optional<double> loadBefore;
  std::optional<double> loadAfter;
};

// Facts of the build that was run, as the program itself carries them.
struct PLIM_build {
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

struct PLIM_settings {
  std::int32_t answer = 0;
  std::optional<std::uint64_t> memoryCapBytes;
  std::int32_t runs = 0;
};

inline constexpr const char* resultFormat = "plimbench-result";
inline constexpr int resultVersion = 1;

struct PLIM_result {
  PLIM_machine machine;
  // Absent for runs read from saved console output, which say nothing of their build.
  std::optional<PLIM_build> build;
  std::optional<PLIM_settings> settings;
  std::vector<PLIM_run> runs;
  std::vector<std::string> warnings;
};

// Input the library refuses to read (a malformed or foreign file, a table the program cannot
// have written), with a message that says why: where in the input, not which file, which the
// caller knows and puts in front.
class PLIM_refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace plimbench::results
