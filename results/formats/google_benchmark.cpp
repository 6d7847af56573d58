// The Google Benchmark JSON of recordings.
#include "results/formats/google_benchmark.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>


namespace plimbench::results {
namespace {

using Json = nlohmann::ordered_json;

// Turns the runs of each input into Google Benchmark entries and puts one context object in front
// of them. The writer walks the inputs and their cells, adds an iteration entry per run and then
// hands the same times to the median, mean and deviation helpers for the aggregates. Those helpers
// do not check their input: median and mean need one value and the deviation two, which the writer
// ensures by skipping cells with fewer than two runs. Members appear in the order they are written
// here, because the JSON type is the ordered one.
double medianOfRuns(const std::vector<double>& given) {
  std::vector<double> values = given;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // With 10, 12, 14 and 20 after sorting, middle is 2 and the result is (12 + 14) / 2 = 13; an odd
  // count takes the middle value itself.
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
double meanOfRuns(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}
// The sample's standard deviation, as Google Benchmark gives it (n - 1).
double deviationOfRuns(const std::vector<double>& values) {
  const double mean = meanOfRuns(values);
  double squares = 0;
  for (const double value : values) squares += (value - mean) * (value - mean);
  // For 10, 12 and 14 the mean is 12 and the squares sum to 8, so the result is the root of 8 / 2,
  // which is 2. A single value would divide by zero.
  return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// A program of the build that the run measured, as Google Benchmark names a library's build.
std::string libraryBuildType(const Result& result) {
  // Without build facts the run counts as release; otherwise the text decides, by a case-sensitive
  // search, so RelWithDebInfo stays release while Debug or -O0 gives debug.
  if (!result.build) return "release";
  const std::string& optimisation = result.build->optimisation;
  return optimisation.find("-O0") != std::string::npos || optimisation.find("Debug") != std::string::npos ? "debug"
                                                                                                          : "release";
}

Json benchmarkContext(const Result& result) {
  const Machine& machine = result.machine;
  Json caches = Json::array();
  for (const auto& [level, type, bytes] : {std::tuple{1, "Data", machine.l1dCacheBytes}, std::tuple{2, "Unified", machine.l2CacheBytes},
                                           std::tuple{3, "Unified", machine.l3CacheBytes}}) {
    // A cache whose size was not recorded is left out rather than listed with size 0.
    if (bytes) caches.push_back(Json{{"type", type}, {"level", level}, {"size", *bytes}, {"num_sharing", 0}});
  }
  // cpuMaxKhz wins where both are present. The whole-number division below drops the rest, so
  // 3799999 kHz becomes 3799, and 0 stands for neither being recorded.
  const std::optional<std::uint64_t> khz = machine.cpuMaxKhz ? machine.cpuMaxKhz : machine.cpuKhz;
  Json load = Json::array();
  if (machine.loadBefore) load.push_back(*machine.loadBefore);
  return Json{{"date", result.recordedAt.value_or("")},
              {"host_name", machine.name},
              {"executable", "plimbench"},
              {"num_cpus", machine.logicalCpus.value_or(0)},
              {"mhz_per_cpu", khz ? *khz / 1000 : 0},
              {"cpu_scaling_enabled", machine.governor.has_value() && *machine.governor != "performance"},
              {"caches", std::move(caches)},
              {"load_avg", std::move(load)},
              {"library_build_type", libraryBuildType(result)},
              {"plimbench_version", result.build ? Json(result.build->version) : Json(nullptr)}};
}

}  // namespace

std::string writeGoogleBenchmark(const Comparison& comparison) {
  const auto& machines = comparison.machines;
  Json benchmarks = Json::array();
  for (std::size_t m = 0; m < machines.size(); ++m) {
    const std::string prefix = machines.size() > 1 ? machines[m].name + "/" : "";
    std::size_t instance = 0;
    Method family = Method::plim;
    for (const RunCell& cell : runCellsOf(machines[m].result)) {
      // The index restarts when the method changes, so this counts correctly only while a method's
      // cells come one after the other. The starting value of family does not matter, since
      // instance is 0 at the first cell anyway.
      if (cell.method != family) instance = 0;
      family = cell.method;
      const std::string name = prefix + std::string(methodName(cell.method)) + "/" + std::to_string(cell.order);
      const std::size_t repetitions = cell.realMs.size();
      // Two numbers per input keep the families apart: the second input (m = 1) gets 2, or 3 for
      // Method::laplace.
      const Json common{{"family_index", m * 2 + (cell.method == Method::laplace ? 1 : 0)},
                        {"per_family_instance_index", instance++},
                        {"run_name", name}};
      for (std::size_t r = 0; r < repetitions; ++r) {
        Json entry{{"name", name}};
        entry.update(common);
        entry.update(Json{{"run_type", "iteration"},
                          {"repetitions", repetitions},
                          {"repetition_index", r},
                          {"threads", 1},
                          {"iterations", 1},
                          {"real_time", cell.realMs[r]},
                          {"cpu_time", cell.cpuMs[r]},
                          {"time_unit", "ms"}});
        benchmarks.push_back(std::move(entry));
      }
      if (repetitions < 2) continue;
      for (const auto& [aggregate, of] : {std::pair{"median", &medianOfRuns}, std::pair{"mean", &meanOfRuns}, std::pair{"stddev", &deviationOfRuns}}) {
        Json entry{{"name", name + "_" + aggregate}};
        entry.update(common);
        entry.update(Json{{"run_type", "aggregate"},
                          {"repetitions", repetitions},
                          {"threads", 1},
                          {"aggregate_name", aggregate},
                          {"aggregate_unit", "time"},
                          {"iterations", repetitions},
                          {"real_time", of(cell.realMs)},
                          {"cpu_time", of(cell.cpuMs)},
                          {"time_unit", "ms"}});
        benchmarks.push_back(std::move(entry));
      }
    }
  }
  // The first input is read without a check, so the comparison must hold at least one.
  const Json report{{"context", benchmarkContext(machines[0].result)}, {"benchmarks", std::move(benchmarks)}};
  // The replace handler writes a replacement character for bytes that are not valid UTF-8, where
  // the default would throw and lose the whole report.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace plimbench::results
