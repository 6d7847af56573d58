// The result file, written and read with nlohmann's JSON: every field is checked for its kind and
// range on the way in, so that a foreign or damaged file is refused with the field's path rather
// than read as zeros.
#include "results/model/result_file.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "results/model/json_text.hpp"
#include "results/model/result_check.hpp"
#include "platform/process.hpp"

namespace plimbench::results {
namespace {

// Written in this order, format and version first, so that a reader of the text finds them.
using Json = nlohmann::ordered_json;

// Turns a Result into JSON text and back. Writing builds one JSON value from a function for each
// part and prints it; reading parses the text, checks format and version, then walks the value
// through Field, which carries each value's path so that a refusal can name it. The settings are
// read before the runs, because their count of copies decides how runs are grouped or checked, and
// checkResult then goes over the whole. endingNames and machineFacts serve both directions, so
// that writer and reader agree on the words.
constexpr std::array<std::pair<Ending, std::string_view>, 5> endingNames{{
    {Ending::normal, "normal"},
    {Ending::memoryCap, "memory_cap"},
    {Ending::outOfMemory, "out_of_memory"},
    {Ending::failed, "failed"},
    {Ending::timedOut, "timed_out"},
}};

// An absent value is written as null rather than left out, so its key stays visible in the file;
// optionalMember reads null and a missing key alike.
template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Every fact of the machine with its key in the file, in the file's order; the name comes first
// and the host name, which the name stands for, is not written. Version 2 added the CPUs, SMT
// and caches, which version 1 files lack; boost, the frequencies, the isolated and nohz_full CPUs,
// randomisation and mitigations came later within version 3, and files without them read as
// not recorded.
constexpr auto machineFacts = std::make_tuple(
    std::pair{"cpu_model", &Machine::cpuModel}, std::pair{"logical_cpus", &Machine::logicalCpus},
    std::pair{"memory_bytes", &Machine::memoryBytes},
    std::pair{"operating_system", &Machine::operatingSystem}, std::pair{"kernel", &Machine::kernel},
    std::pair{"architecture", &Machine::architecture}, std::pair{"page_size", &Machine::pageSize},
    std::pair{"huge_page_mode", &Machine::hugePageMode}, std::pair{"governor", &Machine::governor},
    std::pair{"virtual_machine", &Machine::virtualMachine}, std::pair{"load_before", &Machine::loadBefore},
    std::pair{"load_after", &Machine::loadAfter}, std::pair{"usable_cpus", &Machine::usableCpus},
    std::pair{"cpu_quota", &Machine::cpuQuota}, std::pair{"smt", &Machine::smt},
    std::pair{"l1d_cache_bytes", &Machine::l1dCacheBytes},
    std::pair{"l2_cache_bytes", &Machine::l2CacheBytes},
    std::pair{"l3_cache_bytes", &Machine::l3CacheBytes}, std::pair{"boost", &Machine::boost},
    std::pair{"cpu_khz_before", &Machine::cpuKhz}, std::pair{"cpu_khz_after", &Machine::cpuKhzAfter},
    std::pair{"cpu_min_khz", &Machine::cpuMinKhz}, std::pair{"cpu_max_khz", &Machine::cpuMaxKhz},
    std::pair{"isolated_cpus", &Machine::isolatedCpus}, std::pair{"nohz_full_cpus", &Machine::nohzFullCpus},
    std::pair{"aslr", &Machine::aslr}, std::pair{"mitigations", &Machine::mitigations});

Json machineJson(const Machine& machine) {
  Json json{{"name", machine.name}};
  // The fold runs through machineFacts from first to last, and ordered_json keeps the order of
  // insertion, so the order of that tuple is the order in the file.
  std::apply([&](const auto&... fact) { ((json[fact.first] = orNull(machine.*fact.second)), ...); }, machineFacts);
  return json;
}

Json buildJson(const Build& build) {
  return Json{{"version", build.version},     {"compiler", build.compiler},
              {"optimisation", build.optimisation}, {"hardening", build.hardening},
              {"target", build.target},       {"first_order", build.firstOrder},
              {"methods", build.methods},     {"allocator", build.allocator},
              {"huge_pages", build.hugePages}};
}

Json runsRuleJson(const RunsRule& rule) {
  // An empty stoppedBy goes out as null, since readRunsRule takes only the three known words as
  // text; null leaves it empty again on reading.
  return Json{{"precision", rule.precision},
              {"max_runs", rule.maxRuns},
              {"max_time_ms", rule.maxTimeMs},
              {"stopped_by", rule.stoppedBy.empty() ? Json(nullptr) : Json(rule.stoppedBy)}};
}

Json settingsJson(const Settings& settings) {
  // Huge pages have three states: "on", "off", and null for a setting that was not chosen, which
  // must not come back as "off".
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
  if (!signal) return Json(nullptr);
  return Json{{"number", *signal}, {"name", platform::signalName(*signal)}};
}

Json copyJson(const Copy& copy) {
  // Starts as an explicit array: a default Json is null, and a copy without table lines would then
  // be written as null, which elements() refuses as no list.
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

Json runJson(const Run& run) {
  // An array from the start for the same reason as the table: a run without copies still gives a
  // list.
  Json copies = Json::array();
  for (const Copy& copy : run.copies) copies.push_back(copyJson(copy));
  return Json{{"copies", std::move(copies)}};
}

// Reads one value of the file, knowing its path for the message of a refusal.
class Field {
 public:
  Field(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

  [[noreturn]] void refuse(const std::string& why) const { throw Refused(path_ + ": " + why); }

  // The value as the file holds it, for a refusal.
  std::string shown() const { return value_.dump(); }

  // For a required member. A null counts as found here and is refused by the kind check that
  // follows, such as text(); only a key that is missing gives the "no field" message.
  Field member(const char* key) const {
    const Json& object = objectValue();
    const auto found = object.find(key);
    if (found == object.end()) {
      // The root's path is empty, so its message starts with "no field" rather than with a bare
      // colon.
      throw Refused((path_.empty() ? "" : path_ + ": ") + "no field \"" + key + "\"");
    }
    return Field(*found, childPath(key));
  }

  // The member `key`, absent where it is left out or null.
  std::optional<Field> optionalMember(const char* key) const {
    const Json& object = objectValue();
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
      return std::nullopt;
    }
    return Field(*found, childPath(key));
  }

  std::vector<Field> elements() const {
    if (!value_.is_array()) {
      refuse("should be a list");
    }
    std::vector<Field> items;
    std::size_t index = 0;
    for (const Json& item : value_) {
      // Indices count from 0, so the third entry of "runs" gets the path "runs[2]", and a member
      // below it "runs[2].copies".
      items.emplace_back(item, path_ + "[" + std::to_string(index++) + "]");
    }
    return items;
  }

  std::string text() const {
    if (!value_.is_string()) {
      refuse("should be a text");
    }
    return value_.get<std::string>();
  }

  bool flag() const {
    if (!value_.is_boolean()) {
      refuse("should be true or false");
    }
    return value_.get<bool>();
  }

  double number() const {
    // Whole numbers pass too and are converted: a load written as 2 reads as 2.0.
    if (!value_.is_number()) {
      refuse("should be a number");
    }
    return value_.get<double>();
  }

  template <typename T>
  T whole() const {
    // Goes by how the number is written: 3.0 is a floating-point value to the library and is
    // refused, as is a whole number too large for 64 bits, which the parser keeps as a double.
    if (!value_.is_number_integer()) {
      refuse("should be a whole number");
    }
    // The parser keeps numbers from 0 up as unsigned and negative ones as signed. Each is taken in
    // its own type, so that values above the signed maximum survive, and in_range then compares
    // without wrapping: 3000000000 read as std::int32_t is refused rather than turned negative.
    if (value_.is_number_unsigned()) {
      const auto value = value_.get<std::uint64_t>();
      if (std::in_range<T>(value)) {
        return static_cast<T>(value);
      }
    } else {
      const auto value = value_.get<std::int64_t>();
      if (std::in_range<T>(value)) {
        return static_cast<T>(value);
      }
    }
    // refuse never returns, so no return is needed after it; both branches arrive here when the
    // value does not fit T.
    refuse(value_.dump() + " is out of range");
  }

 private:
  const Json& objectValue() const {
    if (!value_.is_object()) {
      refuse("should be an object");
    }
    return value_;
  }
  // The root's members are named by their key alone ("machine"), deeper ones with a dot
  // ("machine.name").
  std::string childPath(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

  // A reference, not a copy: the parsed JSON must outlive every Field made from it, including
  // those that elements() and optionalMember hand out.
  const Json& value_;
  std::string path_;
};

template <typename T>
std::optional<T> optionalWhole(const Field& object, const char* key) {
  const auto field = object.optionalMember(key);
  return field ? std::optional<T>(field->whole<T>()) : std::nullopt;
}

// A whole number from `least` to `most`.
template <typename T>
T wholeWithin(const Field& field, T least, T most) {
  const T value = field.whole<T>();
  // Both bounds are allowed values, so callers with an exclusive bound pass one less, as with
  // timeBoundMs - 1.
  if (value < least || value > most) {
    field.refuse(std::to_string(value) + " is out of range (" + std::to_string(least) + " to " + std::to_string(most) + ")");
  }
  return value;
}

// Callers name T, because bounds of different types, such as a plain 1 beside a std::uint64_t,
// would not let it be deduced.
template <typename T>
std::optional<T> optionalWholeWithin(const Field& object, const char* key, T least, T most) {
  const auto field = object.optionalMember(key);
  return field ? std::optional<T>(wholeWithin<T>(*field, least, most)) : std::nullopt;
}

// A size in bytes that a machine can have, 1 or more.
std::optional<std::uint64_t> optionalSize(const Field& object, const char* key) {
  return optionalWholeWithin<std::uint64_t>(object, key, 1, sizeBoundBytes - 1);
}

std::optional<std::string> optionalText(const Field& object, const char* key) {
  const auto field = object.optionalMember(key);
  return field ? std::optional<std::string>(field->text()) : std::nullopt;
}

std::optional<double> optionalNumber(const Field& object, const char* key) {
  const auto field = object.optionalMember(key);
  return field ? std::optional<double>(field->number()) : std::nullopt;
}

// An optional fact of any kind the machine has: text, a flag, a figure or a whole number.
template <typename T>
std::optional<T> optionalFact(const Field& object, const char* key) {
  // The type of the Machine member picks the reader at compile time, so a fact's kind in the file
  // follows from its declaration.
  if constexpr (std::is_same_v<T, std::string>) {
    return optionalText(object, key);
  } else if constexpr (std::is_same_v<T, bool>) {
    // bool needs its own branch ahead of the last one, which reads whole numbers and would not
    // take true or false.
    const auto field = object.optionalMember(key);
    return field ? std::optional<bool>(field->flag()) : std::nullopt;
  } else if constexpr (std::is_floating_point_v<T>) {
    return optionalNumber(object, key);
  } else {
    return optionalWhole<T>(object, key);
  }
}

Machine readMachine(const Field& field) {
  Machine machine;
  machine.name = field.member("name").text();
  // Each pair gives a key and a member; the member's type, with the reference stripped, is an
  // optional whose value_type tells optionalFact what to read. A fact added to machineFacts is
  // thus read and written without a new line here; only a range needs a check below.
  std::apply(
      [&](const auto&... fact) {
        ((machine.*fact.second = optionalFact<typename std::remove_reference_t<decltype(machine.*fact.second)>::value_type>(
              field, fact.first)),
         ...);
      },
      machineFacts);
  // What the kinds allow but no machine has: sizes of exbibytes, no CPU, a negative load.
  for (const char* size : {"memory_bytes", "page_size", "l1d_cache_bytes", "l2_cache_bytes", "l3_cache_bytes"}) {
    // The value was stored above and is read again only for its range, 1 to sizeBoundBytes - 1. An
    // absent size passes, so a key renamed in machineFacts has to be renamed in this list too, or
    // its check silently finds nothing.
    static_cast<void>(optionalSize(field, size));
  }
  for (const char* cpus : {"logical_cpus", "usable_cpus"}) {
    // The upper bound is the type's own, so the only value this adds to the refused ones is 0.
    static_cast<void>(optionalWholeWithin<std::uint32_t>(field, cpus, 1, std::numeric_limits<std::uint32_t>::max()));
  }
  // A quota may be a fraction, such as 0.5 of a CPU, but not 0: no limit at all is an absent fact.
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

// A build is given whole or not at all: each of its fields is required, so a file that has a build
// but lacks one of them is refused with that field's key.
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

// A share of something, from 0 to 1.
double shareOf(const Field& field) {
  const double share = field.number();
  // Written as a negated range so that a NaN, for which every such comparison is false, would be
  // refused as well; the same form is used for the quota, the loads, the seconds and the
  // precision.
  if (!(share >= 0 && share <= 1)) field.refuse(field.shown() + " is not a share from 0 to 1");
  return share;
}

double secondsOf(const Field& field) {
  const double seconds = field.number();
  // The bound for times is kept in milliseconds: 10^12 ms / 1000 is 10^9 s, itself already
  // refused. The cast makes it a division of doubles.
  if (!(seconds >= 0 && seconds < static_cast<double>(timeBoundMs) / 1000)) {
    field.refuse(field.shown() + " is no time of a run (from 0 to below 10^9 s)");
  }
  return seconds;
}

RunsRule readRunsRule(const Field& field) {
  RunsRule rule;
  // The Field is kept beside its value so that a refusal names "settings.runs_rule.precision".
  const Field precision = field.member("precision");
  rule.precision = precision.number();
  if (!(rule.precision > 0 && rule.precision < 1)) {
    precision.refuse(precision.shown() + " is no precision (a share above 0 and below 1)");
  }
  rule.maxRuns = wholeWithin<std::int32_t>(field.member("max_runs"), 1, std::numeric_limits<std::int32_t>::max());
  rule.maxTimeMs = wholeWithin<std::int64_t>(field.member("max_time_ms"), 1, timeBoundMs - 1);
  // Left out or null keeps stoppedBy empty, the state that runsRuleJson writes as null.
  if (const auto stopped = field.optionalMember("stopped_by")) {
    rule.stoppedBy = stopped->text();
    if (rule.stoppedBy != "precise" && rule.stoppedBy != "runs" && rule.stoppedBy != "time") {
      stopped->refuse(stopped->shown() + " is not what ends the runs (\"precise\", \"runs\" or \"time\")");
    }
  }
  return rule;
}

Settings readSettings(const Field& field) {
  Settings settings;
  settings.answer = field.member("answer").whole<std::int32_t>();
  // A cap of 0 is refused as no size; a recording without a cap has null here or no key.
  settings.memoryCapBytes = optionalSize(field, "memory_cap_bytes");
  // Checked against the runs the file holds once they are read.
  settings.runs = field.member("runs").whole<std::int32_t>();
  settings.timeoutMs = optionalWholeWithin<std::int64_t>(field, "timeout_ms", 1, timeBoundMs - 1);
  // Files without the key keep the default of 1 copy.
  if (const auto copies = field.optionalMember("copies")) {
    settings.copies = copies->whole<std::int32_t>();
    // Later steps rely on this: readCopyEntries divides by the number of copies, and a negative
    // one would become a huge std::size_t in readResultJson.
    if (settings.copies < 1) copies->refuse("should be 1 or more");
  }
  if (const auto rule = field.optionalMember("runs_rule")) settings.runsRule = readRunsRule(*rule);
  if (const auto huge = field.optionalMember("huge_pages")) {
    const std::string setting = huge->text();
    if (setting != "on" && setting != "off") huge->refuse("should be \"on\" or \"off\"");
    // Set only when the key is there, so that absent stays apart from "off".
    settings.hugePages = setting == "on";
  }
  return settings;
}

Resources readResources(const Field& field) {
  Resources resources;
  resources.wallSeconds = secondsOf(field.member("wall_seconds"));
  resources.userSeconds = secondsOf(field.member("user_seconds"));
  resources.systemSeconds = secondsOf(field.member("system_seconds"));
  // Unlike the sizes of the machine, a peak of 0 is accepted here; only the upper bound is shared
  // with them.
  resources.peakResidentBytes = wholeWithin<std::uint64_t>(field.member("peak_resident_bytes"), 0, sizeBoundBytes - 1);
  resources.minorFaults = field.member("minor_faults").whole<std::uint64_t>();
  resources.majorFaults = field.member("major_faults").whole<std::uint64_t>();
  resources.voluntarySwitches = field.member("voluntary_switches").whole<std::uint64_t>();
  resources.involuntarySwitches = field.member("involuntary_switches").whole<std::uint64_t>();
  // Optional within otherwise required figures: resourcesJson writes null where no share was
  // known.
  if (const auto steal = field.optionalMember("steal_share")) resources.stealShare = shareOf(*steal);
  return resources;
}

Ending readEnding(const Field& field) {
  const std::string name = field.text();
  for (const auto& [ending, endingText] : endingNames) {
    if (name == endingText) {
      return ending;
    }
  }
  // The names in this message are written out by hand, so a new ending has to be added here as
  // well as to endingNames and its length. refuse does not return, which ends the function.
  field.refuse("\"" + name + "\" is not an ending (normal, memory_cap, out_of_memory, failed, timed_out)");
}

Copy readCopy(const Field& field) {
  Copy copy;
  copy.exitStatus = field.member("exit_status").whole<int>();
  copy.ending = readEnding(field.member("ending"));
  // Only the kind of each value is checked here. Whether the orders follow one another and the
  // times are possible is left to checkResult, which can compare lines with each other and with
  // the build.
  for (const Field& line : field.member("table").elements()) {
    Row row;
    row.order = line.member("order").whole<std::int32_t>();
    // Null or left out means that the method was not measured in this pass, which is not the same
    // as 0 ms.
    row.plimMs = optionalWhole<std::int64_t>(line, "plim_ms");
    row.laplaceMs = optionalWhole<std::int64_t>(line, "laplace_ms");
    copy.table.push_back(row);
  }
  copy.console = field.member("console").text();
  if (const auto signal = field.optionalMember("signal")) {
    // The number is required once a signal is given and must be from 1 to mostSignal, which rules
    // out 0 as a way of saying "none"; that is null.
    copy.signal = wholeWithin<int>(signal->member("number"), 1, mostSignal);
  }
  copy.failure = optionalText(field, "failure");
  copy.cpu = optionalWhole<std::uint32_t>(field, "cpu");
  if (const auto resources = field.optionalMember("resources")) copy.resources = readResources(*resources);
  return copy;
}

std::string copiesWords(std::size_t copies) { return std::to_string(copies) + (copies == 1 ? " copy" : " copies"); }

// Version 3: each run holds its copies, as many as the settings say.
std::vector<Run> readRuns(const Field& runs, std::size_t copies) {
  std::vector<Run> read;
  for (const Field& field : runs.elements()) {
    const Field list = field.member("copies");
    Run run;
    for (const Field& copy : list.elements()) run.copies.push_back(readCopy(copy));
    // Compared after all copies are read, so a fault inside a copy is reported before a wrong
    // count. The refusal names the list: "runs[0].copies: 1 copy, but settings.copies is 2".
    if (run.copies.size() != copies) {
      list.refuse(copiesWords(run.copies.size()) + ", but settings.copies is " + std::to_string(copies));
    }
    read.push_back(std::move(run));
  }
  return read;
}

// Versions 1 and 2 list copies, not runs: the copies of a run are consecutive entries, each with
// its place among them ("copy", 0 where left out), 0 to K - 1 in turn.
std::vector<Run> readCopyEntries(const Field& runs, std::size_t copies) {
  std::vector<Run> read;
  const std::vector<Field> entries = runs.elements();
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const Field& entry = entries[index];
    std::int32_t place = 0;
    const auto field = entry.optionalMember("copy");
    if (field) place = field->whole<std::int32_t>();
    // The place follows from the position alone: with 3 copies, entry 4 is due as copy 1, of the
    // second run.
    const std::size_t due = index % copies;
    // Compared by cmp_not_equal because the place is signed and the due one unsigned: a place of
    // -1 must not wrap to a large number.
    if (std::cmp_not_equal(place, due)) {
      const std::string why = std::to_string(place) + ", but copy " + std::to_string(due) + " was due (settings.copies " +
                              std::to_string(copies) + ": each run's copies 0 to " + std::to_string(copies - 1) + " in turn)";
      // The refusal names the "copy" field where the entry has one, and otherwise the entry
      // itself, whose missing field was read as 0.
      if (field) field->refuse(why);
      entry.refuse("no copy, which stands for " + why);
    }
    // Entry 0 is always due as copy 0, so a run exists before read.back() is first used.
    if (due == 0) read.emplace_back();
    read.back().copies.push_back(readCopy(entry));
  }
  // The places can all be right and the last run still be short: 5 entries at 2 copies end after a
  // copy 0.
  if (entries.size() % copies != 0) {
    runs.refuse(std::to_string(entries.size()) + " entries, which make no whole runs of " + copiesWords(copies) +
                " (settings.copies)");
  }
  return read;
}

}  // namespace

// The view points into endingNames, which lasts for the whole program. "failed" is reached only by
// a value that the table does not hold.
std::string_view endingName(Ending ending) {
  for (const auto& [known, name] : endingNames) {
    if (known == ending) {
      return name;
    }
  }
  return "failed";
}

std::string writeResultFile(const Result& result) {
  Json runs = Json::array();
  for (const Run& run : result.runs) {
    runs.push_back(runJson(run));
  }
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
  // Indented by two spaces, with characters beyond ASCII written as they are. A console may hold
  // bytes that are not UTF-8, for which dump throws by default; replace writes U+FFFD instead, so
  // such bytes do not come back as they were.
  return file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool isResultFileText(std::string_view text) {
  // Looks at the first character after JSON's white space and parses nothing: a damaged object
  // still counts as a result file, and empty or blank text does not.
  const auto first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '{';
}

namespace {

Result readResultJson(const Json& file) {
  // Tested on the plain value before any Field is made, so that foreign JSON is called no result
  // file rather than refused for some field. contains must come first, as [] on a const value
  // requires the key to exist.
  if (!file.is_object() || !file.contains("format")) {
    throw Refused("not a plimbench result file: no \"format\" field");
  }
  if (!file["format"].is_string() || file["format"].get<std::string>() != resultFormat) {
    throw Refused("not a plimbench result file: format " + file["format"].dump() + ", expected \"" +
                       resultFormat + "\"");
  }
  const Field root(file, "");
  // member throws when the key is missing, which makes the uses of file["version"] below valid.
  const auto version = root.member("version");
  if (!file["version"].is_number_integer()) {
    version.refuse("should be a whole number");
  }
  // Versions 1 and 2 lack only fields that later versions added, all optional here, and list
  // copies rather than runs.
  const bool copyEntries = file["version"] == 1 || file["version"] == 2;
  if (!copyEntries && file["version"] != resultVersion) {
    // Only an unsigned value above resultVersion is newer: 4 is, while 0 and -1 are unknown.
    const bool newer = file["version"].is_number_unsigned() && file["version"].get<std::uint64_t>() > resultVersion;
    throw Refused("version " + file["version"].dump() +
                       (newer ? " is newer than this plimbench reads (version " : " is unknown (this plimbench reads version ") +
                       std::to_string(resultVersion) + ")");
  }

  Result result;
  result.recordedAt = optionalText(root, "recorded_at");
  result.recorderVersion = optionalText(root, "recorder_version");
  if (const auto interrupted = root.optionalMember("interrupted")) result.interrupted = interrupted->flag();
  result.machine = readMachine(root.member("machine"));
  if (const auto build = root.optionalMember("build")) {
    result.build = readBuild(*build);
  }
  if (const auto settings = root.optionalMember("settings")) {
    result.settings = readSettings(*settings);
  }
  // Needs the settings read above; without them it is 1. readSettings refused anything below 1, so
  // the cast keeps the value.
  const auto copies = static_cast<std::size_t>(copiesOf(result));
  const Field runs = root.member("runs");
  result.runs = copyEntries ? readCopyEntries(runs, copies) : readRuns(runs, copies);
  for (const Field& warning : root.member("warnings").elements()) {
    result.warnings.push_back(warning.text());
  }
  if (copyEntries) {
    // Turns run and copy back into the position in the older file's flat list: with 2 copies, copy
    // 1 of run 2 is entry 2 * 2 + 1, named "runs[5]".
    checkResult(result, [copies](std::size_t run, std::size_t copy) {
      return "runs[" + std::to_string(run * copies + copy) + "]";
    });
  } else {
    checkResult(result);
  }
  // The recorder writes the runs it made, interrupted or not.
  if (result.settings && std::cmp_not_equal(result.settings->runs, result.runs.size())) {
    root.member("settings").member("runs").refuse(std::to_string(result.settings->runs) + ", but the file holds " +
                                                  std::to_string(result.runs.size()) + " runs");
  }
  return result;
}

}  // namespace

Result readResultFile(std::string_view text) {
  try {
    // The parsed value is a temporary that lives until the call returns, long enough for the
    // Fields that refer to it; the Result holds its own copies of the texts. Refusals, NotJson
    // among them, are no Json::exception and pass through unchanged.
    return readResultJson(parseJsonText(text));
  } catch (const Json::exception& error) {
    // Every kind is checked before a value is taken, so this is a fault of the reader; still a
    // refusal of the file rather than the library's own words.
    throw Refused(std::string("unreadable JSON: ") + error.what());
  }
}

}  // namespace plimbench::results
