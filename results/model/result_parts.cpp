// The parts of a result file, every value checked for its kind and its range on the way in.
#include "results/model/result_parts.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "results/model/result_check.hpp"
#include "results/model/result_layout.hpp"

namespace plimbench::results {
namespace {

// An optional fact of any kind the machine has: text, a flag, a figure or a whole number.
template <typename T>
std::optional<T> optionalFact(const Field& object, const char* key) {
  // The branch is picked at compile time from the fact's value type. The flag must be tested
  // before the last branch, which would otherwise take bool as a whole number.
  if constexpr (std::is_same_v<T, std::string>) {
    return optionalText(object, key);
  } else if constexpr (std::is_same_v<T, bool>) {
    const auto field = object.optionalMember(key);
    return field ? std::optional<bool>(field->flag()) : std::nullopt;
  } else if constexpr (std::is_floating_point_v<T>) {
    return optionalNumber(object, key);
  } else {
    return optionalWhole<T>(object, key);
  }
}

// A share of something, from 0 to 1.
double shareOf(const Field& field) {
  const double share = field.number();
  // The range is negated as a whole so that NaN, which fails both comparisons, is refused too; 0
  // and 1 themselves pass.
  if (!(share >= 0 && share <= 1)) field.refuse(field.shown() + " is not a share from 0 to 1");
  return share;
}

// A time in seconds, from 0 up to but not including the bound. The bound is kept in milliseconds,
// so it is divided by 1000 as a double before the comparison.
double secondsOf(const Field& field) {
  const double seconds = field.number();
  if (!(seconds >= 0 && seconds < static_cast<double>(timeBoundMs) / 1000)) {
    field.refuse(field.shown() + " is no time of a run (from 0 to below 10^9 s)");
  }
  return seconds;
}

// The three limits must be present once the file has a rule. An absent or null "stopped_by" leaves
// stoppedBy empty, which the writer turns back into null.
RunsRule readRunsRule(const Field& field) {
  RunsRule rule;
  const Field precision = field.member("precision");
  rule.precision = precision.number();
  // Both ends are excluded: 0.02 passes, while 0, 1 and NaN are refused.
  if (!(rule.precision > 0 && rule.precision < 1)) {
    precision.refuse(precision.shown() + " is no precision (a share above 0 and below 1)");
  }
  rule.maxRuns = wholeWithin<std::int32_t>(field.member("max_runs"), 1, std::numeric_limits<std::int32_t>::max());
  rule.maxTimeMs = wholeWithin<std::int64_t>(field.member("max_time_ms"), 1, timeBoundMs - 1);
  if (const auto stopped = field.optionalMember("stopped_by")) {
    rule.stoppedBy = stopped->text();
    // These names are listed only here, and the writer puts out stoppedBy unchecked, so a new
    // reason has to be added here or files naming it will not read back.
    if (rule.stoppedBy != "precise" && rule.stoppedBy != "runs" && rule.stoppedBy != "time") {
      stopped->refuse(stopped->shown() + " is not what ends the runs (\"precise\", \"runs\" or \"time\")");
    }
  }
  return rule;
}

// Everything but the steal share is required, so a copy has either all of these figures or no
// resources at all.
Resources readResources(const Field& field) {
  Resources resources;
  resources.wallSeconds = secondsOf(field.member("wall_seconds"));
  resources.userSeconds = secondsOf(field.member("user_seconds"));
  resources.systemSeconds = secondsOf(field.member("system_seconds"));
  resources.peakResidentBytes = wholeWithin<std::uint64_t>(field.member("peak_resident_bytes"), 0, sizeBoundBytes - 1);
  resources.minorFaults = field.member("minor_faults").whole<std::uint64_t>();
  resources.majorFaults = field.member("major_faults").whole<std::uint64_t>();
  resources.voluntarySwitches = field.member("voluntary_switches").whole<std::uint64_t>();
  resources.involuntarySwitches = field.member("involuntary_switches").whole<std::uint64_t>();
  if (const auto steal = field.optionalMember("steal_share")) resources.stealShare = shareOf(*steal);
  return resources;
}

// The name is looked up in endingNames, the table endingName writes from, and must match exactly:
// "Normal" is refused.
Ending readEnding(const Field& field) {
  const std::string name = field.text();
  for (const auto& [ending, endingText] : endingNames) {
    if (name == endingText) {
      return ending;
    }
  }
  // The names in this message are typed by hand and need extending along with endingNames. No
  // return follows, so the function relies on refuse not coming back.
  field.refuse("\"" + name + "\" is not an ending (normal, memory_cap, out_of_memory, failed, timed_out)");
}

}  // namespace

// Works in two passes: every fact is first read by its kind and stored, then some are looked up
// again by key to check their range. Only the name is required.
Machine readMachine(const Field& field) {
  Machine machine;
  machine.name = field.member("name").text();
  // Unpacks machineFacts and assigns each fact through its member pointer, whose optional's value
  // type selects the branch in optionalFact. A fact added to the table is read here without
  // further code; a range check has to be added below.
  std::apply(
      [&](const auto&... fact) {
        ((machine.*fact.second = optionalFact<typename std::remove_reference_t<decltype(machine.*fact.second)>::value_type>(
              field, fact.first)),
         ...);
      },
      machineFacts);
  // What the kinds allow but no machine has: sizes of exbibytes, no CPU, a negative load.
  for (const char* size : {"memory_bytes", "page_size", "l1d_cache_bytes", "l2_cache_bytes", "l3_cache_bytes"}) {
    // The value is already stored, so the call is made only for its refusal. The keys repeat those
    // in machineFacts: one renamed there but not here would be looked up as an absent fact and
    // lose its check unnoticed.
    static_cast<void>(optionalSize(field, size));
  }
  for (const char* cpus : {"logical_cpus", "usable_cpus"}) {
    static_cast<void>(optionalWholeWithin<std::uint32_t>(field, cpus, 1, std::numeric_limits<std::uint32_t>::max()));
  }
  // An absent quota passes. A fraction such as 0.5 CPUs is allowed, while 0, a negative figure and
  // NaN are refused.
  if (const auto quota = field.optionalMember("cpu_quota"); quota && !(quota->number() > 0)) {
    quota->refuse(quota->shown() + " is no CPU quota (above 0 CPUs)");
  }
  for (const char* load : {"load_before", "load_after"}) {
    if (const auto value = field.optionalMember(load); value && !(value->number() >= 0)) {
      value->refuse(value->shown() + " is no load average (0 or more)");
    }
  }
  return machine;
}

// Every field is required once the file has a build; a file without one is handled by the caller,
// which then does not call this.
Build readBuild(const Field& field) {
  Build build;
  build.version = field.member("version").text();
  build.compiler = field.member("compiler").text();
  build.optimisation = field.member("optimisation").text();
  build.hardening = field.member("hardening").text();
  build.target = field.member("target").text();
  build.firstOrder = wholeWithin<std::int32_t>(field.member("first_order"), leastFirstOrder, mostFirstOrder);
  for (const Field& method : field.member("methods").elements()) {
    build.methods.push_back(method.text());
  }
  build.allocator = field.member("allocator").text();
  build.hugePages = field.member("huge_pages").flag();
  return build;
}

Settings readSettings(const Field& field) {
  Settings settings;
  settings.answer = field.member("answer").whole<std::int32_t>();
  settings.memoryCapBytes = optionalSize(field, "memory_cap_bytes");
  // Checked against the runs the file holds once they are read.
  settings.runs = field.member("runs").whole<std::int32_t>();
  settings.timeoutMs = optionalWholeWithin<std::int64_t>(field, "timeout_ms", 1, timeBoundMs - 1);
  // A file without the field keeps the count that Settings starts with.
  if (const auto copies = field.optionalMember("copies")) {
    settings.copies = copies->whole<std::int32_t>();
    if (settings.copies < 1) copies->refuse("should be 1 or more");
  }
  if (const auto rule = field.optionalMember("runs_rule")) settings.runsRule = readRunsRule(*rule);
  if (const auto huge = field.optionalMember("huge_pages")) {
    const std::string setting = huge->text();
    if (setting != "on" && setting != "off") huge->refuse("should be \"on\" or \"off\"");
    // Only "on" and "off" get this far, so the comparison yields false for "off" alone. With the
    // field absent the setting stays unset, a third state distinct from both.
    settings.hugePages = setting == "on";
  }
  return settings;
}

// Reads one copy on its own; how its table and ending fit the rest of the result is left to the
// caller's checkResult.
Copy readCopy(const Field& field) {
  Copy copy;
  copy.exitStatus = field.member("exit_status").whole<int>();
  copy.ending = readEnding(field.member("ending"));
  for (const Field& line : field.member("table").elements()) {
    Row row;
    row.order = line.member("order").whole<std::int32_t>();
    // A time that is null or left out stays unset, which is not the same as 0 ms.
    row.plimMs = optionalWhole<std::int64_t>(line, "plim_ms");
    row.laplaceMs = optionalWhole<std::int64_t>(line, "laplace_ms");
    copy.table.push_back(row);
  }
  copy.console = field.member("console").text();
  if (const auto signal = field.optionalMember("signal")) {
    // A signal that is present must carry its number, and 0 is refused; no signal is expressed by
    // null or by leaving the field out.
    copy.signal = wholeWithin<int>(signal->member("number"), 1, mostSignal);
  }
  copy.failure = optionalText(field, "failure");
  copy.cpu = optionalWhole<std::uint32_t>(field, "cpu");
  if (const auto resources = field.optionalMember("resources")) copy.resources = readResources(*resources);
  return copy;
}


}  // namespace plimbench::results
