// The runs of each machine of a comparison.
#include "results/comparison/runs.hpp"

#include <algorithm>
#include <cmath>

namespace plimbench::results {
namespace {

// Sorts its own copy of the values, which must not be empty; medianOfField checks that before it
// calls.
double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // Halves first: the same figure, and no sum beyond a double's range.
  return values.size() % 2 != 0 ? values[middle] : values[middle - 1] / 2 + values[middle] / 2;
}

// Pools the copies of the runs that count, so a run of three copies weighs three times in each
// median. The pointers gathered here point into `runs` and are used only within this call.
std::optional<ResourceMedians> resourcesOf(const std::vector<Run>& runs) {
  std::vector<const Resources*> figures;
  for (const Run& run : runs) {
    if (!counts(run)) continue;
    for (const Copy& copy : run.copies) {
      if (copy.resources) figures.push_back(&*copy.resources);
    }
  }
  if (figures.empty()) {
    return std::nullopt;
  }
  // A copy for which `field` gives nothing is left out of that median alone, so the medians may
  // rest on different numbers of copies. Absent only where no copy has a value.
  const auto medianOfField = [&](auto field) {
    std::vector<double> values;
    for (const Resources* resources : figures) {
      if (const std::optional<double> value = field(*resources)) {
        values.push_back(*value);
      }
    }
    return values.empty() ? std::nullopt : std::optional<double>(medianOf(values));
  };
  // For fields that each copy with figures has: `figures` is not empty here, so the 0 is never
  // taken.
  const auto always = [&](auto field) {
    return medianOfField([field](const Resources& r) { return std::optional<double>(field(r)); }).value_or(0);
  };
  ResourceMedians medians;
  // Counts copies with figures, not runs: three runs of two such copies give 6.
  medians.runs = figures.size();
  medians.wallSeconds = always([](const Resources& r) { return r.wallSeconds; });
  medians.userSeconds = always([](const Resources& r) { return r.userSeconds; });
  medians.systemSeconds = always([](const Resources& r) { return r.systemSeconds; });
  medians.peakResidentBytes = always([](const Resources& r) { return static_cast<double>(r.peakResidentBytes); });
  medians.minorFaults = always([](const Resources& r) { return static_cast<double>(r.minorFaults); });
  medians.majorFaults = always([](const Resources& r) { return static_cast<double>(r.majorFaults); });
  medians.voluntarySwitches = always([](const Resources& r) { return static_cast<double>(r.voluntarySwitches); });
  medians.involuntarySwitches = always([](const Resources& r) { return static_cast<double>(r.involuntarySwitches); });
  medians.stealShare = medianOfField([](const Resources& r) { return r.stealShare; });
  medians.cpuShare = medianOfField([](const Resources& r) {
                       // A wall time of a few picoseconds makes a share beyond any double: no share.
                       if (!(r.wallSeconds > 0)) return std::optional<double>();
                       // The share is taken per copy and the median after, which is not the ratio
                       // of the median times. It can pass 1: 3 s of processor time in 2 s of wall
                       // time is 1.5.
                       const double share = (r.userSeconds + r.systemSeconds) / r.wallSeconds;
                       return std::isfinite(share) ? std::optional<double>(share) : std::nullopt;
                     }).value_or(0);
  medians.systemShare = medianOfField([](const Resources& r) {
                          const double cpu = r.userSeconds + r.systemSeconds;
                          // A copy that used no processor time has no share to give and is left
                          // out, rather than pulling the median towards 0.
                          return cpu > 0 ? std::optional<double>(r.systemSeconds / cpu) : std::nullopt;
                        }).value_or(0);
  return medians;
}

}  // namespace

// `counted` goes by run but `failed` by copy, so one run can add several entries to `failed`.
MachineRuns runsOf(const Result& result) {
  MachineRuns runs;
  runs.runs = result.runs.size();
  runs.copies = copiesOf(result);
  for (std::size_t r = 0; r < result.runs.size(); ++r) {
    const std::vector<Copy>& copies = result.runs[r].copies;
    if (counts(result.runs[r])) ++runs.counted;
    for (std::size_t c = 0; c < copies.size(); ++c) {
      // The run is numbered from 1 and the copy from 0; failedRunsText takes the 1 off again
      // before it names the run.
      if (!counts(copies[c])) runs.failed.push_back(FailedRun{r + 1, static_cast<std::int32_t>(c), failureText(copies[c])});
    }
  }
  runs.resources = resourcesOf(result.runs);
  return runs;
}

// Shares become whole percentages: a cpuShare of 0.95 and a systemShare of 0.1 read "95% on a CPU,
// 10% of it in the system". Steal is left out where no copy gave it, which differs from a steal of
// 0%.
std::string resourceText(const ResourceMedians& resources) {
  std::string text = printed("%.0f%% on a CPU", resources.cpuShare * 100) +
                     printed(", %.0f%% of it in the system", resources.systemShare * 100);
  if (resources.stealShare) {
    text += printed(", steal %.0f%%", *resources.stealShare * 100);
  }
  return text + ", peak resident " + sizeText(static_cast<std::uint64_t>(resources.peakResidentBytes));
}

std::string runsText(const MachineRuns& runs) {
  std::string text = plural(runs.runs, "run", "runs");
  if (runs.copies > 1) text += " of " + std::to_string(runs.copies) + " copies";
  // With 5 runs of which 4 count, this adds ", 1 failed".
  if (runs.counted < runs.runs) text += ", " + std::to_string(runs.runs - runs.counted) + " failed";
  return text;
}

std::string failedRunsText(const MachineRuns& runs) {
  if (runs.failed.empty()) return "";
  // The opening count is of runs, while the list after it has an entry per failed copy and can be
  // longer. Inside the loop the name `failed` means the entry, not this count.
  const std::size_t failed = runs.runs - runs.counted;
  std::string text = std::to_string(failed) + " of " + plural(runs.runs, "run", "runs") +
                     (failed == 1 ? " failed and does not count:" : " failed and do not count:");
  for (std::size_t i = 0; i < runs.failed.size(); ++i) {
    const FailedRun& failed = runs.failed[i];
    text += std::string(i == 0 ? " " : "; ") + runName(failed.run - 1, static_cast<std::size_t>(failed.copy), runs.copies) +
            " " + failed.reason;
  }
  return text;
}

}  // namespace plimbench::results
