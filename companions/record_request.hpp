// What plimbench-record is asked to do: its command line read and checked, before anything of
// the programs or the machine is looked at.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::companions {

// The name that starts each of plimbench-record's messages.
inline constexpr const char* recorderName = "plimbench-record";

struct RecordRequest {
  results::Settings settings;
  // --max-runs, --precision and --max-time as given; with --runs auto, settings.runsRule too.
  results::RunsRule rule;
  // With several programs one each, in their order; with one, none or one.
  std::vector<std::string> names;
  // One at least: plimbench beside plimbench-record where none was given.
  std::vector<std::string> programPaths;
  // "on" or "off": none, one for every program, or one each.
  std::vector<std::string> hugePages;
  std::string output;
  std::string baselinePath;
  bool html = false;

  // Several programs, run in turns, each with its own result file.
  bool several() const { return programPaths.size() > 1; }
};

// Says `message` with a pointer to --help and gives the status of wrong arguments.
int badArgument(const std::string& message);

// The request that the arguments make, or the status to end with at once: 0 after --help or
// --version, 2 for arguments that are wrong, said on standard error.
std::variant<RecordRequest, int> recordRequest(int argc, char** argv);

}  // namespace plimbench::companions
