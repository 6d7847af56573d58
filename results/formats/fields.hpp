// The one list of fields that CSV and JSON both write: the cells of a method in order, the
// resource figures of a machine's runs, and the facts in their fixed places.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// A number as exchanged: up to ten significant digits.
std::string exactNumber(double value);

// Every order at which any machine measured `method`, ascending.
std::vector<const ComparedCell*> cellsOf(const Comparison& comparison, Method method);

// The machine's runs as CSV fields and JSON members: the failed runs and the medians of the
// resource figures, empty or null where not recorded.
struct ResourceField {
  const char* name;
  std::optional<double> (*read)(const ResourceMedians&);
};
inline constexpr ResourceField resourceFields[] = {
    {"wall_s", [](const ResourceMedians& r) -> std::optional<double> { return r.wallSeconds; }},
    {"user_s", [](const ResourceMedians& r) -> std::optional<double> { return r.userSeconds; }},
    {"system_s", [](const ResourceMedians& r) -> std::optional<double> { return r.systemSeconds; }},
    {"peak_rss_bytes", [](const ResourceMedians& r) -> std::optional<double> { return r.peakResidentBytes; }},
    {"minor_faults", [](const ResourceMedians& r) -> std::optional<double> { return r.minorFaults; }},
    {"major_faults", [](const ResourceMedians& r) -> std::optional<double> { return r.majorFaults; }},
    {"voluntary_switches", [](const ResourceMedians& r) -> std::optional<double> { return r.voluntarySwitches; }},
    {"involuntary_switches", [](const ResourceMedians& r) -> std::optional<double> { return r.involuntarySwitches; }},
    {"steal_share", [](const ResourceMedians& r) -> std::optional<double> { return r.stealShare; }},
    {"cpu_share", [](const ResourceMedians& r) -> std::optional<double> { return r.cpuShare; }},
    {"system_share", [](const ResourceMedians& r) -> std::optional<double> { return r.systemShare; }},
};

// The facts in their fixed order, as CSV columns and JSON members stay put.
std::vector<const MachineFact*> factsInPlace(const Comparison& comparison);

}  // namespace plimbench::results
