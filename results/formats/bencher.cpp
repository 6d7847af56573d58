// The benchmarks-and-measures object of a comparison's medians.
#include "results/formats/bencher.hpp"

#include <nlohmann/json.hpp>

namespace plimbench::results {
namespace {

using Json = nlohmann::ordered_json;

// Medians and interval ends are held in milliseconds, so 1.5 ms is written as 1500000.
constexpr double nanosecondsPerMs = 1e6;

}  // namespace

std::string writeBencher(const Comparison& comparison) {
  const auto& machines = comparison.machines;
  Json report = Json::object();
  for (std::size_t m = 0; m < machines.size(); ++m) {
    // With a single machine the key is just method and order.
    const std::string prefix = machines.size() > 1 ? machines[m].name + "/" : "";
    for (const Method method : methods) {
      for (const ComparedCell& cell : comparison.cells) {
        // A machine without a summary for this cell gets no entry at all, rather than a zero.
        if (cell.method != method || !cell.summaries[m]) continue;
        Json latency{{"value", cell.summaries[m]->median * nanosecondsPerMs}};
        // The interval list may be shorter than the machine list, so its size is tested before
        // indexing.
        if (m < cell.medianIntervals.size() && cell.medianIntervals[m]) {
          latency["lower_value"] = cell.medianIntervals[m]->low * nanosecondsPerMs;
          latency["upper_value"] = cell.medianIntervals[m]->high * nanosecondsPerMs;
        }
        report[prefix + std::string(methodName(method)) + "/" + std::to_string(cell.order)] = Json{{"latency", std::move(latency)}};
      }
    }
  }
  // With `replace`, invalid UTF-8 in a machine's name becomes U+FFFD; the default handler would
  // throw.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace plimbench::results
