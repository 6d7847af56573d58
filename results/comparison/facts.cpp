// The facts of the machines, recordings, builds and settings side by side.
#include "results/comparison/facts.hpp"

#include <functional>
#include <iterator>
#include <set>

#include "results/model/fact_table.hpp"

namespace plimbench::results {
namespace {

std::string yesNo(bool value) { return value ? "yes" : "no"; }

// The facts of the machines side by side.
struct FactReader {
  // The name shown to a reader; the key below is what code compares.
  const char* fact;
  // The history leaves out some facts by their key (changesByItself), so a key renamed here has to
  // be renamed there too.
  const char* key;
  // The value for a reader and the exact one, absent where not recorded.
  std::function<std::optional<std::pair<std::string, std::string>>(const Result&)> read;
  // Copied unchanged into the MachineFact, as is `boolean`. The yes/no facts in the table set
  // both.
  bool numeric = false;
  bool boolean = false;
};

// These helpers each wrap a getter into a reader that gives the shown text and the exact text. The
// exact one decides whether machines differ, so rounding for display can't hide a difference.
template <typename Field>
auto textFact(Field field) {
  return [field](const Result& r) -> std::optional<std::pair<std::string, std::string>> {
    // The getters below return a copy, and binding it to a const reference keeps it alive to the
    // end of the call.
    const std::optional<std::string>& value = field(r);
    if (!value) return std::nullopt;
    return std::pair{*value, *value};
  };
}
template <typename Field>
auto countFact(Field field) {
  return [field](const Result& r) -> std::optional<std::pair<std::string, std::string>> {
    // Left as auto so that one helper serves counts of different integer types.
    const auto value = field(r);
    if (!value) return std::nullopt;
    return std::pair{std::to_string(*value), std::to_string(*value)};
  };
}
template <typename Field>
auto sizeFact(Field field) {
  return [field](const Result& r) -> std::optional<std::pair<std::string, std::string>> {
    const std::optional<std::uint64_t> value = field(r);
    if (!value) return std::nullopt;
    // Shown in the wording's units but compared in bytes: two sizes that read the same can still
    // count as different.
    return std::pair{sizeText(*value), std::to_string(*value)};
  };
}
template <typename Field>
auto yesNoFact(Field field) {
  return [field](const Result& r) -> std::optional<std::pair<std::string, std::string>> {
    const std::optional<bool> value = field(r);
    if (!value) return std::nullopt;
    return std::pair{yesNo(*value), *value ? "true" : "false"};
  };
}
// A frequency in kHz, shown in MHz.
template <typename Field>
auto frequencyFact(Field field) {
  return [field](const Result& r) -> std::optional<std::pair<std::string, std::string>> {
    const std::optional<std::uint64_t> value = field(r);
    if (!value) return std::nullopt;
    // 3400123 kHz is shown as 3400 and kept as 3400123. Beside 3400456 both columns read 3400, yet
    // the fact differs.
    return std::pair{printed("%.0f", static_cast<double>(*value) / 1000), std::to_string(*value)};
  };
}
// A CPU list, "" for none.
template <typename Field>
auto cpuListFact(Field field) {
  return [field](const Result& r) -> std::optional<std::pair<std::string, std::string>> {
    const std::optional<std::string>& value = field(r);
    if (!value) return std::nullopt;
    // An empty list is a recorded answer, so it reads "none" and not the "-" of a machine that
    // recorded nothing. The exact value stays empty.
    return std::pair{value->empty() ? std::string("none") : *value, *value};
  };
}
template <typename Field>
auto numberFact(Field field, const char* pattern) {
  // The pattern is held as a pointer, not copied, so it must outlive the reader; the string
  // literals passed below do.
  return [field, pattern](const Result& r) -> std::optional<std::pair<std::string, std::string>> {
    const std::optional<double> value = field(r);
    if (!value) return std::nullopt;
    // A load of 1.234 is shown as 1.23 with "%.2f" but compared as 1.234, to ten significant
    // digits.
    return std::pair{printed(pattern, *value), printed("%.10g", *value)};
  };
}

// The order of this table is the facts' fixed order: factsOf numbers them by it, and the history
// lists its changes by that number. A fact inserted in the middle moves those after it.
std::vector<FactReader> factReaders() {
  return {
      {"CPU", "cpu", textFact([](const Result& r) { return r.machine.cpuModel; })},
      {"architecture", "architecture", textFact([](const Result& r) { return r.machine.architecture; })},
      {"logical CPUs", "logical_cpus", countFact([](const Result& r) { return r.machine.logicalCpus; }), true},
      {"usable CPUs", "usable_cpus", countFact([](const Result& r) { return r.machine.usableCpus; }), true},
      {"CPU quota", "cpu_quota", numberFact([](const Result& r) { return r.machine.cpuQuota; }, "%.2f"), true},
      {"SMT", "smt", yesNoFact([](const Result& r) { return r.machine.smt; }), true, true},
      {"memory", "memory_bytes", sizeFact([](const Result& r) { return r.machine.memoryBytes; }), true},
      {"L1d cache", "l1d_cache_bytes", sizeFact([](const Result& r) { return r.machine.l1dCacheBytes; }), true},
      {"L2 cache", "l2_cache_bytes", sizeFact([](const Result& r) { return r.machine.l2CacheBytes; }), true},
      {"L3 cache", "l3_cache_bytes", sizeFact([](const Result& r) { return r.machine.l3CacheBytes; }), true},
      {"page size", "page_size", sizeFact([](const Result& r) { return r.machine.pageSize; }), true},
      {"system", "operating_system", textFact([](const Result& r) { return r.machine.operatingSystem; })},
      {"kernel", "kernel", textFact([](const Result& r) { return r.machine.kernel; })},
      {"virtual", "virtual_machine", yesNoFact([](const Result& r) { return r.machine.virtualMachine; }), true, true},
      {"huge-page mode", "huge_page_mode", textFact([](const Result& r) { return r.machine.hugePageMode; })},
      {"governor", "governor", textFact([](const Result& r) { return r.machine.governor; })},
      {"boost", "boost", yesNoFact([](const Result& r) { return r.machine.boost; }), true, true},
      {"CPU MHz at start", "cpu_khz_before", frequencyFact([](const Result& r) { return r.machine.cpuKhz; }), true},
      {"CPU MHz at end", "cpu_khz_after", frequencyFact([](const Result& r) { return r.machine.cpuKhzAfter; }), true},
      {"CPU MHz least", "cpu_min_khz", frequencyFact([](const Result& r) { return r.machine.cpuMinKhz; }), true},
      {"CPU MHz most", "cpu_max_khz", frequencyFact([](const Result& r) { return r.machine.cpuMaxKhz; }), true},
      {"isolated CPUs", "isolated_cpus", cpuListFact([](const Result& r) { return r.machine.isolatedCpus; })},
      {"nohz_full CPUs", "nohz_full_cpus", cpuListFact([](const Result& r) { return r.machine.nohzFullCpus; })},
      {"ASLR", "aslr", textFact([](const Result& r) { return r.machine.aslr; })},
      {"mitigations", "mitigations", textFact([](const Result& r) { return r.machine.mitigations; })},
      {"load before", "load_before", numberFact([](const Result& r) { return r.machine.loadBefore; }, "%.2f"), true},
      {"load after", "load_after", numberFact([](const Result& r) { return r.machine.loadAfter; }, "%.2f"), true},
      {"recorded", "recorded_at", textFact([](const Result& r) { return r.recordedAt; })},
  };
}

// One fact of every machine side by side.
Difference sideBySide(std::string fact, const std::vector<NamedResult>& machines,
                      const std::function<std::optional<std::string>(const NamedResult&)>& read) {
  Difference difference{std::move(fact), {}, false};
  std::vector<std::optional<std::string>> recorded;
  for (const NamedResult& machine : machines) {
    // Absence is kept apart from the "-" that is shown, since factDiffers treats a missing value
    // differently from a recorded one.
    recorded.push_back(read(machine));
    difference.values.push_back(recorded.back().value_or("-"));
  }
  difference.differs = factDiffers(recorded);
  return difference;
}

}  // namespace

bool factDiffers(const std::vector<std::optional<std::string>>& values) {
  std::set<std::string> known;
  bool unknown = false;
  for (const auto& value : values) {
    if (value) {
      known.insert(*value);
    } else {
      unknown = true;
    }
  }
  // "a" and "a" do not differ; "a" and "b" do; "a" and an absent value do; two absent values do
  // not, because nothing is known.
  return known.size() > 1 || (!known.empty() && unknown);
}

// Sorts the facts into two lists as it reads them and joins the lists at the end, so that the
// fixed order holds within the differing and within the alike.
std::vector<MachineFact> factsOf(const std::vector<NamedResult>& machines) {
  std::vector<MachineFact> differing;
  std::vector<MachineFact> alike;
  for (const FactReader& reader : factReaders()) {
    MachineFact fact;
    // The two lists together hold every fact handled so far, so their sizes add up to the position
    // in the table: the fifth fact gets 4 whichever list it joins. It has to be read before the
    // fact is added.
    fact.place = differing.size() + alike.size();
    fact.fact = reader.fact;
    fact.key = reader.key;
    fact.numeric = reader.numeric;
    fact.boolean = reader.boolean;
    for (const NamedResult& machine : machines) {
      const auto value = reader.read(machine.result);
      fact.values.push_back(value ? value->first : "-");
      // Stays absent where the shown value is "-", so that other formats can tell a missing value
      // from text.
      fact.exact.push_back(value ? std::optional(value->second) : std::nullopt);
    }
    // Has to be settled before the fact is moved into one of the lists, as it chooses which.
    fact.differs = factDiffers(fact.exact);
    (fact.differs ? differing : alike).push_back(std::move(fact));
  }
  differing.insert(differing.end(), std::make_move_iterator(alike.begin()), std::make_move_iterator(alike.end()));
  return differing;
}

std::vector<Difference> buildsOf(const std::vector<NamedResult>& machines, std::vector<Difference>& differences) {
  std::vector<Difference> builds;
  builds.push_back(sideBySide("file", machines, [](const NamedResult& m) { return m.source; }));
  // File names are there to tell the columns apart, so a difference between them is not marked.
  builds.back().differs = false;
  builds.push_back(sideBySide("recorded by", machines, [](const NamedResult& m) { return m.result.recorderVersion; }));
  builds.push_back(sideBySide("interrupted", machines, [](const NamedResult& m) {
    return std::optional<std::string>(m.result.interrupted ? "yes" : "no");
  }));
  // Only facts from this loop reach `differences`. The file, the recorder, the interruption and
  // the runs are shown in `builds` alone, even where they differ.
  for (const auto& [fact, read] : buildAndSettingsFacts()) {
    // A lambda can't portably capture a structured binding by its name, hence the named reference.
    // It is used only during this call, while the pair it refers to is still there.
    builds.push_back(sideBySide(fact, machines, [&read = read](const NamedResult& m) { return read(m.result); }));
    if (builds.back().differs) differences.push_back(builds.back());
  }
  // How the runs were counted: a number, or the rule that stopped them.
  builds.push_back(sideBySide("runs", machines, [](const NamedResult& m) -> std::optional<std::string> {
    // A recording without settings shows "-", and differs from one that has them.
    if (!m.result.settings) return std::nullopt;
    const Settings& s = *m.result.settings;
    // A precision of 0.01 reads "within 1%". What stopped the runs is part of the text, so two
    // recordings under the same rule differ if one ended on its precision and the other on its
    // time.
    return s.runsRule ? "until each median is within " + printed("%.3g", s.runsRule->precision * 100) + "%, at most " +
                            std::to_string(s.runsRule->maxRuns) + " runs and " + std::to_string(s.runsRule->maxTimeMs) +
                            " ms; stopped by " + s.runsRule->stoppedBy
                      : std::to_string(s.runs);
  }));
  return builds;
}

}  // namespace plimbench::results
