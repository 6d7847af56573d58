// What plimbench-record checks before its first run, so that a recording of hours does not fail
// for what could be seen at its start: each program's build, room for the copies among the open
// files and in memory, the baseline, and the warnings of the machine and the cap.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "record_request.hpp"
#include "results/model/result.hpp"
#include "results/recording/recording.hpp"

namespace plimbench::companions {

struct RecordingSetUp {
  results::RecordingPlan plan;
  // Each program's build, in the order of the programs.
  std::vector<results::Build> builds;
  std::optional<results::NamedResult> baseline;
};

// The plan of the recording that `request` asks for, or the status to end with, its reason
// said: a program without build facts, too few open files or too little memory for the copies,
// a baseline that cannot be read.
std::variant<RecordingSetUp, int> setUpRecording(const RecordRequest& request);

// Where the baseline is no recording of one copy of each program's build on `machine`: says why
// and gives the status to end with. `names` are the programs' names.
std::optional<int> refuseBaseline(const RecordRequest& request, const RecordingSetUp& setUp,
                                  const results::Machine& machine, const std::vector<std::string>& names);

// The warnings of the machine, and of a cap below a program's first order, said on standard
// error before the runs; every result file carries them first.
std::vector<std::string> startWarnings(const RecordRequest& request, const RecordingSetUp& setUp,
                                       const results::Machine& machine, const std::vector<std::string>& names);

}  // namespace plimbench::companions
