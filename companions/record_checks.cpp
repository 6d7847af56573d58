// The checks before plimbench-record's first run, each refused with status 2 and said why.
#include "record_checks.hpp"

#include <cstddef>

#include "command_line.hpp"
#include "platform/machine.hpp"
#include "platform/process.hpp"
#include "results/model/build_facts.hpp"
#include "results/model/input.hpp"
#include "results/model/machine_facts.hpp"
#include "results/recording/baseline.hpp"
#include "results/recording/memory_need.hpp"

namespace plimbench::companions {

// Builds are read first because the memory check needs each build's firstOrder, and the baseline
// comes last, once the copies are known to fit. The first refusal returns its status at once and
// the half-filled setUp is dropped, so a caller sees either a complete set-up or a status.
std::variant<RecordingSetUp, int> setUpRecording(const RecordRequest& request) {
  const results::Settings& settings = request.settings;
  const std::vector<std::string>& hugePages = request.hugePages;
  RecordingSetUp setUp;
  results::RecordingPlan& plan = setUp.plan;
  std::vector<results::Build>& builds = setUp.builds;
  for (const std::string& path : request.programPaths) {
    try {
      builds.push_back(results::readBuildFacts(path));
    } catch (const results::Refused& refused) {
      return fail(recorderName, badInputStatus, refused.what());
    }
    // Programs and builds are appended together, so one index finds a program in both lists.
    plan.programs.push_back({path, builds.back().firstOrder, std::nullopt, builds.back().methods});
    // The current program is already in the plan, so size() - 1 is its own index: the third
    // program finds size 3 and reads hugePages[2]. readOptions has let through only one setting or
    // one per program, which keeps that index in range.
    if (!hugePages.empty()) {
      // One setting stands for every program.
      const std::string& setting = hugePages.size() == 1 ? hugePages[0] : hugePages[plan.programs.size() - 1];
      plan.programs.back().hugePages = setting == "on";
    }
  }
  plan.settings = settings;
  if (settings.copies > 1) plan.cpus = platform::usableCpuList();
  // Each copy holds descriptors of its own while it runs: too few open files would fail copies in
  // every run ("cannot make a pipe").
  if (const auto refusal = platform::roomForPrograms(static_cast<std::size_t>(settings.copies))) {
    return fail(recorderName, badInputStatus,
                "cannot run " + std::to_string(settings.copies) + (settings.copies == 1 ? " copy: " : " copies at once: ") +
                    *refusal + "; nothing was run");
  }
  // K copies start at once and each takes its first order's memory: refused before any run
  // when the machine cannot hold them all, by the rule each copy applies to itself.
  if (settings.copies > 1) {
    // Programs run in turns, so the copies of one program are weighed against the memory on their
    // own and not added to another's.
    for (const results::Build& build : builds) {
      const results::CopiesFit fit =
          results::copiesFitNow(settings.copies, results::memoryNeedEstimate(build.firstOrder));
      if (!fit.fits()) return fail(recorderName, badInputStatus, results::copiesRefusal(fit, build.firstOrder));
    }
  }
  if (!request.baselinePath.empty()) {
    try {
      // This only reads the baseline; whether it matches the builds is left to refuseBaseline,
      // which also needs the machine.
      setUp.baseline = results::readInput(request.baselinePath);
    } catch (const results::Refused& refused) {
      return fail(recorderName, badInputStatus, std::string("--baseline: ") + refused.what());
    }
  }
  return setUp;
}

std::optional<int> refuseBaseline(const RecordRequest& request, const RecordingSetUp& setUp,
                                  const results::Machine& machine, const std::vector<std::string>& names) {
  if (!setUp.baseline) return std::nullopt;
  const bool several = request.several();
  for (std::size_t index = 0; index < setUp.builds.size(); ++index) {
    // The one baseline is held against each build in turn, so the first program it does not match
    // ends the recording. names shares the index of builds and is read only with several programs.
    if (const auto mismatch = results::baselineMismatch(setUp.baseline->result, setUp.builds[index], machine)) {
      return fail(recorderName, badInputStatus,
                  "--baseline " + request.baselinePath + ": no baseline for " +
                      (several ? names[index] : std::string("this recording")) + ": " + *mismatch +
                      "; it must be a result of one copy of the same build on this machine");
    }
  }
  return std::nullopt;
}

std::vector<std::string> startWarnings(const RecordRequest& request, const RecordingSetUp& setUp,
                                       const results::Machine& machine, const std::vector<std::string>& names) {
  const results::Settings& settings = request.settings;
  const bool several = request.several();
  std::vector<std::string> warnings = results::machineWarnings(machine);
  // memoryCapBytes is set only when --memory-cap was given, so a recording without a cap gets the
  // machine's warnings alone.
  if (settings.memoryCapBytes) {
    for (std::size_t index = 0; index < setUp.builds.size(); ++index) {
      if (const auto below = results::capBelowFirstOrder(*settings.memoryCapBytes, setUp.builds[index].firstOrder)) {
        warnings.push_back((several ? names[index] + ": " : std::string()) + *below +
                           ": every run will end at the cap before its first line");
      }
    }
  }
  return warnings;
}

}  // namespace plimbench::companions
