// The comparison as CSV, for spreadsheets and plotting.
#include "results/formats/csv_report.hpp"

#include <vector>

#include "results/formats/csv_field.hpp"
#include "results/formats/fields.hpp"

namespace plimbench::results {
namespace {

// The machine's place in the method's ranking as CSV fields, empty without a ranking.
std::string rankingFields(const Comparison& comparison, const Answer& answer, std::size_t m, Method method) {
  for (const MethodRanking& ranking : answer.rankings) {
    if (ranking.method != method) continue;
    for (const Standing& standing : ranking.standings) {
      if (standing.machine != m) continue;
      const bool ranked = standing.groupFirst > 0;
      return "," + (ranked ? rankText(standing) : "") + "," + (ranked ? std::to_string(standing.groupFirst) : "") + "," +
             (ranked ? std::to_string(standing.groupLast) : "") + "," +
             (standing.ratio ? exactRatio(*standing.ratio) : "") + "," +
             (standing.interval ? exactRatio(standing.interval->low) : "") + "," +
             (standing.interval ? exactRatio(standing.interval->high) : "") + "," +
             csvField(comparison.machines[ranking.reference].name);
    }
  }
  return ",,,,,,,";
}

}  // namespace

std::string csvReport(const Comparison& comparison) {
  std::string text = "machine,method,order,runs,median_ms,min_ms,max_ms,ratio,ratio_low,ratio_high,of_runs,clear,too_short,"
                     "no_interval,failed_runs";
  for (const ResourceField& field : resourceFields) {
    text += std::string(",") + field.name;
  }
  const std::vector<const MachineFact*> facts = factsInPlace(comparison);
  for (const MachineFact* fact : facts) {
    text += "," + fact->key;
  }
  text += ",rank,rank_first,rank_last,ranked_mean,ranked_mean_low,ranked_mean_high,ranked_to,median_low_ms,median_high_ms\n";
  const Answer& answer = comparison.answer;
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    const MachineRuns& runs = comparison.runs[m];
    std::string machine = "," + std::to_string(runs.failed.size());
    for (const ResourceField& field : resourceFields) {
      const auto value = runs.resources ? field.read(*runs.resources) : std::nullopt;
      machine += "," + (value ? exactNumber(*value) : "");
    }
    for (const MachineFact* fact : facts) {
      machine += "," + csvField(fact->exact[m].value_or(""));
    }
    for (const Method method : methods) {
      for (const ComparedCell* cell : cellsOf(comparison, method)) {
        const auto& summary = cell->summaries[m];
        const auto& ratio = cell->ratios[m];
        const Verdict& verdict = cell->verdicts[m];
        const bool interval = ratio && ratio->interval;
        text += csvField(comparison.machines[m].name) + "," + std::string(methodName(method)) + "," +
                std::to_string(cell->order) + "," + std::to_string(verdict.runs) + ",";
        text += summary ? milliseconds(summary->median) + "," + std::to_string(summary->least) + "," +
                              std::to_string(summary->most)
                        : std::string(",,");
        text += "," + (ratio ? exactRatio(*ratio) : "");
        text += "," + (interval ? exactRatio(ratio->interval->low, ratioDecimals(*ratio, 4)) : "");
        text += "," + (interval ? exactRatio(ratio->interval->high, ratioDecimals(*ratio, 4)) : "");
        text += "," + std::to_string(runs.runs);
        text += "," + std::string(interval ? (verdict.clear ? "true" : "false") : "");
        text += "," + std::string(m > 0 && ratio ? (verdict.tooShort ? "true" : "false") : "");
        text += "," + csvField(m > 0 ? gapText(verdict) : "");
        const auto& medianInterval = m < cell->medianIntervals.size() ? cell->medianIntervals[m] : std::nullopt;
        text += machine + rankingFields(comparison, answer, m, method) + "," +
                (medianInterval ? exactNumber(medianInterval->low) + "," + exactNumber(medianInterval->high) : ",") + "\n";
      }
    }
  }
  return text;
}

}  // namespace plimbench::results
