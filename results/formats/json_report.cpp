// The comparison as JSON, for programs.
#include "results/formats/json_report.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "results/formats/fields.hpp"

namespace plimbench::results {
namespace {

using Json = nlohmann::ordered_json;

// The ratio's part of an object, with the same seven keys whatever is known: a figure that cannot
// be stated is null, so readers need not test whether a key exists. A ratio without an interval
// keeps its value, while its bounds and both clear flags are null. The base gets null for
// too_short and no_interval whatever its verdict holds.
Json ratioJson(const std::optional<Ratio>& ratio, const Verdict& verdict, bool base) {
  const bool interval = ratio && ratio->interval;
  const std::string gap = gapText(verdict);
  return Json{{"ratio", ratio ? Json(ratio->value) : Json(nullptr)},
              {"ratio_low", interval ? Json(ratio->interval->low) : Json(nullptr)},
              {"ratio_high", interval ? Json(ratio->interval->high) : Json(nullptr)},
              {"no_clear_difference", interval ? Json(!verdict.clear) : Json(nullptr)},
              {"clear", interval ? Json(verdict.clear) : Json(nullptr)},
              {"too_short", !base && ratio ? Json(verdict.tooShort) : Json(nullptr)},
              {"no_interval", !base && !interval && !gap.empty() ? Json(gap) : Json(nullptr)}};
}

// One field as a JSON value of its kind. A field without a value becomes null instead of being
// left out, so rows written from the same fields have the same keys.
Json valueJson(FieldKind kind, const std::optional<FieldValue>& value) {
  if (!value) return nullptr;
  switch (kind) {
    case FieldKind::text:
      return value->shown;
    case FieldKind::boolean:
      return value->shown == "true";
    case FieldKind::number:
    case FieldKind::integer:
      // The full figure is taken where the field has one; otherwise the shown text is parsed, so
      // "12" becomes the number 12. The last argument turns exceptions off: text that is not JSON
      // gives a discarded value instead of throwing, so a number field must be shown as plain
      // number text.
      return value->full ? Json(*value->full) : Json::parse(value->shown, nullptr, false);
  }
  return nullptr;
}

// The object of `row`'s fields that JSON writes.
template <typename Row>
Json fieldsJson(const std::vector<Field<Row>>& fields, const Row& row) {
  // Starting from an object makes an empty set of fields {} and not null. The ordered JSON type
  // keeps the keys in the order of the fields.
  Json object = Json::object();
  for (const Field<Row>& field : fields) {
    if (field.in != FieldIn::csv) object[field.name] = valueJson(field.kind, field.read(row));
  }
  return object;
}

// The machines and their runs are parallel lists: m must be within both, and stand for the same
// machine in each.
Json machineJson(const Comparison& comparison, std::size_t m) {
  const NamedResult& machine = comparison.machines[m];
  const MachineRuns& runs = comparison.runs[m];
  Json failed = Json::array();
  for (const FailedRun& run : runs.failed) {
    failed.push_back(Json{{"run", run.run}, {"copy", run.copy}, {"reason", run.reason}});
  }
  // Stays null for a machine without resource figures. Otherwise the run count is put in first and
  // the fields after it; update would overwrite that count if a field were also named runs.
  Json resources = nullptr;
  if (runs.resources) {
    resources = Json{{"runs", runs.resources->runs}};
    resources.update(fieldsJson(resourceFields(), *runs.resources));
  }
  Json facts = fieldsJson(factFields(comparison), MachineRow{&comparison, m});
  return Json{{"name", machine.name},         {"recorded_name", machine.result.machine.name},
              {"source", machine.source},     {"runs", runs.runs},
              {"counted_runs", runs.counted}, {"copies", runs.copies},
              {"failed_runs", std::move(failed)}, {"resources", std::move(resources)},
              {"facts", std::move(facts)}};
}

// Copies at once: each machine's throughput, and each other's over the base's, which goes the
// other way from a ratio of times; empty without copies.
Json throughputJson(const Comparison& comparison) {
  Json throughput = Json::array();
  // The test for copies is part of the loop's condition, so without copies the array stays empty.
  // Machines are the outer loop, which keeps each machine's rows together; what this machine has
  // no throughput for is skipped, not written as null.
  for (std::size_t m = 0; m < comparison.machines.size() && copiesAtOnce(comparison); ++m) {
    for (const ComparedThroughput& compared : comparison.throughput) {
      if (!compared.throughputs[m]) continue;
      const Throughput& cell = *compared.throughputs[m];
      Json row{{"machine", comparison.machines[m].name}, {"method", methodName(cell.method)}, {"order", cell.order},
               {"copies", cell.copies}, {"runs", cell.slowest.size()}, {"copy_median_ms", cell.copyTime.median},
               {"passes_per_hour", cell.passesPerHour ? Json(*cell.passesPerHour) : Json(nullptr)}};
      // The ratio and its bounds are renamed here with throughput_ in front, so that they are not
      // read as ratios of times; the flags keep their names. Machine 0 is the base, hence its null
      // too_short and no_interval.
      Json ratio = ratioJson(compared.ratios[m], compared.verdicts[m], m == 0);
      row.update(Json{{"throughput_ratio", ratio["ratio"]},
                      {"throughput_ratio_low", ratio["ratio_low"]},
                      {"throughput_ratio_high", ratio["ratio_high"]},
                      {"no_clear_difference", ratio["no_clear_difference"]},
                      {"clear", ratio["clear"]},
                      {"too_short", ratio["too_short"]},
                      {"no_interval", ratio["no_interval"]},
                      {"copy_time_ratio", compared.copySlowdowns[m] ? Json(*compared.copySlowdowns[m]) : Json(nullptr)}});
      throughput.push_back(std::move(row));
    }
  }
  return throughput;
}

}  // namespace

// Each section is built on its own and joined at the end, where the order of the top keys is set.
// The comparison must have at least one machine, since the base is machines[0].
std::string jsonReport(const Comparison& comparison) {
  const auto& machines = comparison.machines;
  Json inputs = Json::array();
  for (std::size_t m = 0; m < machines.size(); ++m) {
    inputs.push_back(machineJson(comparison, m));
  }
  Json rows = Json::array();
  const std::vector<Field<CellRow>> fields = cellFields(comparison);
  for (const CellRow& row : cellRows(comparison)) {
    rows.push_back(fieldsJson(fields, row));
  }
  Json means = Json::array();
  for (const MeanRatio& mean : comparison.means) {
    Json entry{{"machine", machines[mean.machine].name}, {"method", methodName(mean.method)}, {"orders", mean.orders}};
    entry.update(ratioJson(mean.ratio, mean.verdict, false));
    // ratioJson writes too_short for whatever is not the base, so the key is taken out again for a
    // mean.
    entry.erase("too_short");
    means.push_back(std::move(entry));
  }
  Json differences = Json::array();
  for (const Difference& difference : comparison.differences) {
    differences.push_back(Json{{"fact", difference.fact}, {"values", difference.values}});
  }
  const Answer& answer = comparison.answer;
  Json verdicts = Json::array();
  for (const VerdictLine& line : answer.lines) {
    // A sentence's figures are those of the mean with its machine and method. Where there is none,
    // the entry holds just machine, method and sentence: the other keys are missing, not null.
    const auto mean = std::find_if(comparison.means.begin(), comparison.means.end(), [&](const MeanRatio& m) {
      return m.machine == line.machine && m.method == line.method;
    });
    Json entry{{"machine", machines[line.machine].name}, {"method", methodName(line.method)}, {"sentence", line.sentence}};
    // For example a clear ratio of 0.8 gives faster true, a clear 1.25 gives false, and an unclear
    // 0.98 gives null.
    if (mean != comparison.means.end()) {
      // A direction only where the difference is clear.
      entry["faster"] = mean->verdict.clear ? Json(mean->ratio.value < 1) : Json(nullptr);
      entry.update(ratioJson(mean->ratio, mean->verdict, false));
      entry.erase("too_short");
      entry["orders"] = mean->orders;
    }
    verdicts.push_back(std::move(entry));
  }
  Json rankings = Json::array();
  for (const MethodRanking& ranking : answer.rankings) {
    Json standings = Json::array();
    for (const Standing& standing : ranking.standings) {
      Json orderRatios = Json::array();
      // An order without a ratio takes a null, so that the later ratios keep their positions.
      for (const auto& ratio : standing.orderRatios) orderRatios.push_back(ratio ? Json(*ratio) : Json(nullptr));
      Json entry = fieldsJson(standingFields(), StandingRow{&comparison, &ranking, &standing});
      entry["order_ratios"] = std::move(orderRatios);
      standings.push_back(std::move(entry));
    }
    rankings.push_back(Json{{"method", methodName(ranking.method)},
                            {"reference", machines[ranking.reference].name},
                            {"reference_is", ranking.toFastest ? "fastest" : "base"},
                            {"orders", ranking.orders},
                            {"machines", std::move(standings)}});
  }
  const Json report{{"format", "plimbench-comparison"},
                    {"version", 2},
                    {"summary", Json{{"verdict", answer.verdict}, {"verdicts", std::move(verdicts)}}},
                    {"ranking", std::move(rankings)},
                    {"base", machines[0].name},
                    {"machines", std::move(inputs)},
                    {"rows", std::move(rows)},
                    {"geometric_means", std::move(means)},
                    {"differences", std::move(differences)},
                    {"throughput", throughputJson(comparison)},
                    {"notes", comparison.notes},
                    {"warnings", comparison.warnings}};
  // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
  // would throw, and one odd machine name would cost the whole report. Other characters stay
  // UTF-8, not escaped to ASCII.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace plimbench::results
