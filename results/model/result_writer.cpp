// The result file written with nlohmann's JSON, every field in the layout's order, a fact the
// result does not have as null.
#include "results/model/result_writer.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "results/model/result_layout.hpp"
#include "platform/process.hpp"

namespace plimbench::results {
namespace {

// An unset value still gets its key in the file, with null, which the reader takes as absent, so
// the fact survives the round trip as unset.
template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Assigning to a new key appends it, because Json keeps insertion order. The name therefore comes
// first and the facts follow in the order of machineFacts.
Json machineJson(const Machine& machine) {
  Json json{{"name", machine.name}};
  std::apply([&](const auto&... fact) { ((json[fact.first] = orNull(machine.*fact.second)), ...); }, machineFacts);
  return json;
}

// The keys must match those in readBuild, which requires each of them.
Json buildJson(const Build& build) {
  return Json{{"version", build.version},     {"compiler", build.compiler},
              {"optimisation", build.optimisation}, {"hardening", build.hardening},
              {"target", build.target},       {"first_order", build.firstOrder},
              {"methods", build.methods},     {"allocator", build.allocator},
              {"huge_pages", build.hugePages}};
}

// An empty stoppedBy is written as null because readRunsRule refuses any text but its three names;
// an empty string would make the file unreadable.
Json runsRuleJson(const RunsRule& rule) {
  return Json{{"precision", rule.precision},
              {"max_runs", rule.maxRuns},
              {"max_time_ms", rule.maxTimeMs},
              {"stopped_by", rule.stoppedBy.empty() ? Json(nullptr) : Json(rule.stoppedBy)}};
}

// The huge pages setting has three states: true becomes "on", false "off" and unset null. Both
// arms of each choice are made Json so that they share a type.
Json settingsJson(const Settings& settings) {
  return Json{{"answer", settings.answer},
              {"memory_cap_bytes", orNull(settings.memoryCapBytes)},
              {"runs", settings.runs},
              {"timeout_ms", orNull(settings.timeoutMs)},
              {"copies", settings.copies},
              {"runs_rule", settings.runsRule ? runsRuleJson(*settings.runsRule) : Json(nullptr)},
              {"huge_pages", settings.hugePages ? Json(*settings.hugePages ? "on" : "off") : Json(nullptr)}};
}

Json resourcesJson(const Resources& resources) {
  return Json{{"wall_seconds", resources.wallSeconds},
              {"user_seconds", resources.userSeconds},
              {"system_seconds", resources.systemSeconds},
              {"peak_resident_bytes", resources.peakResidentBytes},
              {"minor_faults", resources.minorFaults},
              {"major_faults", resources.majorFaults},
              {"voluntary_switches", resources.voluntarySwitches},
              {"involuntary_switches", resources.involuntarySwitches},
              {"steal_share", orNull(resources.stealShare)}};
}

// The signal by number and, for a reader, by name; only the number is read back.
Json signalJson(const std::optional<int>& signal) {
  // Null rather than an object without a number, since readCopy insists on the number wherever a
  // signal is present.
  if (!signal) return Json(nullptr);
  return Json{{"number", *signal}, {"name", platform::signalName(*signal)}};
}

Json copyJson(const Copy& copy) {
  // Started as an array so that a copy without rows is written as an empty list; a default Json
  // would come out as null.
  Json table = Json::array();
  for (const Row& row : copy.table) {
    table.push_back(Json{{"order", row.order}, {"plim_ms", orNull(row.plimMs)}, {"laplace_ms", orNull(row.laplaceMs)}});
  }
  return Json{{"exit_status", copy.exitStatus},
              {"ending", endingName(copy.ending)},
              {"signal", signalJson(copy.signal)},
              {"failure", orNull(copy.failure)},
              {"cpu", orNull(copy.cpu)},
              {"resources", copy.resources ? resourcesJson(*copy.resources) : Json(nullptr)},
              {"table", std::move(table)},
              {"console", copy.console}};
}

// A run is an object with one key, not a bare list, because readRuns looks for its "copies"
// member.
Json runJson(const Run& run) {
  Json copies = Json::array();
  for (const Copy& copy : run.copies) copies.push_back(copyJson(copy));
  return Json{{"copies", std::move(copies)}};
}

}  // namespace

std::string_view endingName(Ending ending) {
  for (const auto& [known, name] : endingNames) {
    if (known == ending) {
      return name;
    }
  }
  // Reached only by a value missing from endingNames. The name is one that readEnding accepts, so
  // the file stays readable, but the ending comes back as Ending::failed.
  return "failed";
}

std::string writeResultFile(const Result& result) {
  Json runs = Json::array();
  for (const Run& run : result.runs) {
    runs.push_back(runJson(run));
  }
  // The current version is written whatever the result was read from, so one loaded from a version
  // 1 or 2 file comes out in the newer layout, with copies inside runs.
  const Json file{{"format", resultFormat},
                  {"version", resultVersion},
                  {"recorded_at", orNull(result.recordedAt)},
                  {"recorder_version", orNull(result.recorderVersion)},
                  {"interrupted", result.interrupted},
                  {"machine", machineJson(result.machine)},
                  {"build", result.build ? buildJson(*result.build) : Json(nullptr)},
                  {"settings", result.settings ? settingsJson(*result.settings) : Json(nullptr)},
                  {"runs", std::move(runs)},
                  {"warnings", result.warnings}};
  // Indented by two spaces, with text beyond ASCII left unescaped. Bytes that are not valid UTF-8,
  // which console output may contain, become the replacement character instead of making dump
  // throw, so such text does not read back byte for byte.
  return file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace plimbench::results
