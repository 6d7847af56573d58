// The fields that CSV and JSON share.
#include "results/formats/fields.hpp"

#include <algorithm>
#include <utility>

namespace plimbench::results {
namespace {

using Value = std::optional<FieldValue>;

// A value pairs the text to show with an optional double. Text, booleans and integers fill only
// the text; numberValue fills both. A reader returns nullopt when the row has no such value, which
// is different from a value whose text is empty.
Value textValue(std::string text) { return FieldValue{std::move(text), std::nullopt}; }
Value booleanValue(bool value) { return FieldValue{value ? "true" : "false", std::nullopt}; }
template <typename Whole>
Value integerValue(Whole value) {
  return FieldValue{std::to_string(value), std::nullopt};
}
// The shown text may be rounded while the double beside it keeps full precision, so the two need
// not agree digit for digit.
Value numberValue(double value, std::string shown) { return FieldValue{std::move(shown), value}; }
Value numberValue(double value) { return numberValue(value, exactNumber(value)); }

const MachineRuns& runsOf(const CellRow& row) { return row.comparison->runs[row.machine]; }
// This is empty where the machine has no ratio in this cell, so test it before dereferencing, as
// hasInterval does.
const std::optional<Ratio>& ratioOf(const CellRow& row) { return row.cell->ratios[row.machine]; }
const Verdict& verdictOf(const CellRow& row) { return row.cell->verdicts[row.machine]; }
bool hasInterval(const CellRow& row) { return ratioOf(row) && ratioOf(row)->interval; }
// The interval of the machine's median, where one was asked for and could be had.
const Interval* medianIntervalOf(const CellRow& row) {
  const auto& intervals = row.cell->medianIntervals;
  // The bounds test comes first because the list can be shorter than the machine list. The pointer
  // refers into the comparison and lives no longer than it.
  return row.machine < intervals.size() && intervals[row.machine] ? &*intervals[row.machine] : nullptr;
}

Value ofRuns(const CellRow& row) { return integerValue(runsOf(row).runs); }
Value medianLow(const CellRow& row) {
  const Interval* interval = medianIntervalOf(row);
  return interval ? numberValue(interval->low) : std::nullopt;
}
Value medianHigh(const CellRow& row) {
  const Interval* interval = medianIntervalOf(row);
  return interval ? numberValue(interval->high) : std::nullopt;
}
// An end of the ratio's interval, at the places of its ratio.
Value ratioEnd(const CellRow& row, double Interval::*end) {
  // This guard makes both dereferences below valid: hasInterval checks the ratio first and then
  // its interval.
  if (!hasInterval(row)) return std::nullopt;
  const Ratio& ratio = *ratioOf(row);
  return numberValue(*ratio.interval.*end, exactRatio(*ratio.interval.*end, ratioDecimals(ratio, 4)));
}

// The machine's standing in the ranking of the row's method, absent without one.
std::optional<StandingRow> standingOf(const CellRow& row) {
  // Finds the ranking of the row's method, then the machine within it by index. The result points
  // into the comparison and copies no ranking or standing.
  for (const MethodRanking& ranking : row.comparison->answer.rankings) {
    if (ranking.method != row.cell->method) continue;
    for (const Standing& standing : ranking.standings) {
      if (standing.machine == row.machine) return StandingRow{row.comparison, &ranking, &standing};
    }
  }
  return std::nullopt;
}

// `field` of a part of the row (the machine's resources, its standing) as a CSV column of the
// row, empty where the row has no such part.
template <typename Part, typename PartOf>
Field<CellRow> csvColumnOf(const Field<Part>& field, PartOf partOf) {
  // The CSV column name becomes the new field's name. A standing's "ratio" turns into
  // "ranked_mean" this way and doesn't collide with the row's own "ratio".
  return {field.column.empty() ? field.name : field.column, field.kind,
          [read = field.read, partOf](const CellRow& row) -> Value {
            // `partOf` may return a pointer or an optional, since both are tested and dereferenced
            // alike. The reader was copied into the closure, so it still works after the list it
            // came from is gone, as happens with the temporary from factFields.
            const auto part = partOf(row);
            return part ? read(*part) : std::nullopt;
          },
          FieldIn::csv};
}

template <typename Part, typename PartOf>
void addCsvColumns(std::vector<Field<CellRow>>& fields, const std::vector<Field<Part>>& parts, PartOf partOf) {
  for (const Field<Part>& part : parts) {
    // Fields marked for both formats pass as well; only those for JSON alone are dropped.
    if (part.in != FieldIn::json) fields.push_back(csvColumnOf(part, partOf));
  }
}

// A standing's ratio, or an end of its interval, to four places in CSV.
Value standingRatio(const std::optional<double>& ratio) {
  return ratio ? numberValue(*ratio, exactRatio(*ratio)) : std::nullopt;
}

}  // namespace

// Keeps ten significant digits and drops trailing zeros: 1234.5 stays "1234.5", while 12345678901
// becomes "1.23456789e+10".
std::string exactNumber(double value) { return printed("%.10g", value); }

// Rows run by machine, then method, then the cells' own order. A machine gets a row even for a
// cell it has no summary in, and the readers then return absent values. Rows hold pointers into
// `comparison`, which must outlive them.
std::vector<CellRow> cellRows(const Comparison& comparison) {
  std::vector<CellRow> rows;
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    for (const Method method : methods) {
      for (const ComparedCell& cell : comparison.cells) {
        if (cell.method == method) rows.push_back({&comparison, m, &cell});
      }
    }
  }
  return rows;
}

// The list's order is the order of the CSV columns. A name may appear twice, once per format,
// where its position differs: "of_runs" follows "runs" in JSON but comes after the ratio's
// interval in CSV. The fact readers keep pointers into `comparison`, so it must outlive the list.
std::vector<Field<CellRow>> cellFields(const Comparison& comparison) {
  using K = FieldKind;
  std::vector<Field<CellRow>> fields{
      {"machine", K::text, [](const CellRow& r) { return textValue(r.comparison->machines[r.machine].name); }},
      {"method", K::text, [](const CellRow& r) { return textValue(std::string(methodName(r.cell->method))); }},
      {"order", K::integer, [](const CellRow& r) { return integerValue(r.cell->order); }},
      {"runs", K::integer, [](const CellRow& r) { return integerValue(verdictOf(r).runs); }},
      {"of_runs", K::integer, ofRuns, FieldIn::json},
      {"median_ms", K::number,
       [](const CellRow& r) {
         // The median is shown as milliseconds() formats it, with the unrounded figure kept beside
         // it; the least and most below are written as integers.
         const auto& summary = r.cell->summaries[r.machine];
         return summary ? numberValue(summary->median, milliseconds(summary->median)) : std::nullopt;
       }},
      {"min_ms", K::integer,
       [](const CellRow& r) {
         const auto& summary = r.cell->summaries[r.machine];
         return summary ? integerValue(summary->least) : std::nullopt;
       }},
      {"max_ms", K::integer,
       [](const CellRow& r) {
         const auto& summary = r.cell->summaries[r.machine];
         return summary ? integerValue(summary->most) : std::nullopt;
       }},
      {"median_low_ms", K::number, medianLow, FieldIn::json},
      {"median_high_ms", K::number, medianHigh, FieldIn::json},
      {"ratio", K::number,
       [](const CellRow& r) {
         const auto& ratio = ratioOf(r);
         return ratio ? numberValue(ratio->value, exactRatio(*ratio)) : std::nullopt;
       }},
      {"ratio_low", K::number, [](const CellRow& r) { return ratioEnd(r, &Interval::low); }},
      {"ratio_high", K::number, [](const CellRow& r) { return ratioEnd(r, &Interval::high); }},
      {"of_runs", K::integer, ofRuns, FieldIn::csv},
      {"no_clear_difference", K::boolean,
       [](const CellRow& r) { return hasInterval(r) ? booleanValue(!verdictOf(r).clear) : std::nullopt; },
       FieldIn::json},
      {"clear", K::boolean,
       [](const CellRow& r) { return hasInterval(r) ? booleanValue(verdictOf(r).clear) : std::nullopt; }},
      // Of the other machines alone: the base is compared to no one.
      {"too_short", K::boolean,
       [](const CellRow& r) {
         // Machine 0 is the base. Another machine without a ratio also gets no value here, rather
         // than "false".
         return r.machine > 0 && ratioOf(r) ? booleanValue(verdictOf(r).tooShort) : std::nullopt;
       }},
      {"no_interval", K::text,
       [](const CellRow& r) {
         // An empty gap text means there is nothing to explain, so the field is absent.
         const std::string gap = gapText(verdictOf(r));
         return r.machine > 0 && !gap.empty() ? textValue(gap) : std::nullopt;
       }},
      {"failed_runs", K::integer, [](const CellRow& r) { return integerValue(runsOf(r).failed.size()); },
       FieldIn::csv},
  };
  // runsOf returns a reference into the comparison, so the address taken here outlasts the call. A
  // machine without recorded resources yields null, which leaves all these columns empty.
  addCsvColumns(fields, resourceFields(), [](const CellRow& r) -> const ResourceMedians* {
    const auto& resources = runsOf(r).resources;
    return resources ? &*resources : nullptr;
  });
  // Every row has this part, so an empty cell here comes from the fact itself having no value for
  // the machine.
  addCsvColumns(fields, factFields(comparison),
                [](const CellRow& r) { return std::optional(MachineRow{r.comparison, r.machine}); });
  // A row whose method has no ranking, or whose machine isn't in it, leaves the standing's columns
  // empty.
  addCsvColumns(fields, standingFields(), standingOf);
  // The median's interval comes last in CSV, after the fact columns, whose number varies with the
  // comparison.
  fields.push_back({"median_low_ms", K::number, medianLow, FieldIn::csv});
  fields.push_back({"median_high_ms", K::number, medianHigh, FieldIn::csv});
  return fields;
}

// These fields depend on no comparison, so one static list is built on first use and returned by
// reference.
const std::vector<Field<ResourceMedians>>& resourceFields() {
  using R = ResourceMedians;
  // Turns a pointer to a member into a reader for it. The pointer is captured by value because the
  // readers outlive this call in the static list.
  const auto of = [](double R::*figure) {
    return [figure](const R& r) { return numberValue(r.*figure); };
  };
  static const std::vector<Field<R>> fields{
      {"wall_s", FieldKind::number, of(&R::wallSeconds)},
      {"user_s", FieldKind::number, of(&R::userSeconds)},
      {"system_s", FieldKind::number, of(&R::systemSeconds)},
      {"peak_rss_bytes", FieldKind::number, of(&R::peakResidentBytes)},
      {"minor_faults", FieldKind::number, of(&R::minorFaults)},
      {"major_faults", FieldKind::number, of(&R::majorFaults)},
      {"voluntary_switches", FieldKind::number, of(&R::voluntarySwitches)},
      {"involuntary_switches", FieldKind::number, of(&R::involuntarySwitches)},
      {"steal_share", FieldKind::number,
       [](const R& r) { return r.stealShare ? numberValue(*r.stealShare) : std::nullopt; }},
      {"cpu_share", FieldKind::number, of(&R::cpuShare)},
      {"system_share", FieldKind::number, of(&R::systemShare)},
  };
  return fields;
}

// Built anew for each comparison, because the facts and their readers belong to it.
std::vector<Field<MachineRow>> factFields(const Comparison& comparison) {
  std::vector<const MachineFact*> facts;
  // Sorting pointers leaves the comparison's own order of facts untouched.
  for (const MachineFact& fact : comparison.facts) facts.push_back(&fact);
  // Columns and members stay put whichever facts differ.
  std::sort(facts.begin(), facts.end(), [](const auto* a, const auto* b) { return a->place < b->place; });
  std::vector<Field<MachineRow>> fields;
  for (const MachineFact* fact : facts) {
    // A number as recorded, which JSON reads from its digits.
    const FieldKind kind = fact->boolean ? FieldKind::boolean : fact->numeric ? FieldKind::number : FieldKind::text;
    // The recorded digits go out as text even for a numeric fact, with no double beside them;
    // `kind` alone says how to read them. This avoids rounding through a double.
    fields.push_back({fact->key, kind, [fact](const MachineRow& r) -> Value {
                        const auto& exact = fact->exact[r.machine];
                        return exact ? textValue(*exact) : std::nullopt;
                      }});
  }
  return fields;
}

const std::vector<Field<StandingRow>>& standingFields() {
  using K = FieldKind;
  // A `groupFirst` of 0 marks a machine without a rank. The readers capture this test by copy,
  // since the static list outlives the local.
  const auto ranked = [](const StandingRow& r) { return r.standing->groupFirst > 0; };
  static const std::vector<Field<StandingRow>> fields{
      {"machine", K::text, [](const StandingRow& r) { return textValue(r.comparison->machines[r.standing->machine].name); },
       FieldIn::json},
      // JSON gives a machine without a geometric mean the text's "-", CSV leaves it empty.
      {"rank", K::text, [](const StandingRow& r) { return textValue(rankText(*r.standing)); }, FieldIn::json},
      {"rank", K::text, [ranked](const StandingRow& r) { return ranked(r) ? textValue(rankText(*r.standing)) : std::nullopt; },
       FieldIn::csv},
      {"rank_first", K::integer,
       [ranked](const StandingRow& r) { return ranked(r) ? integerValue(r.standing->groupFirst) : std::nullopt; }},
      {"rank_last", K::integer,
       [ranked](const StandingRow& r) { return ranked(r) ? integerValue(r.standing->groupLast) : std::nullopt; }},
      {"ratio", K::number, [](const StandingRow& r) { return standingRatio(r.standing->ratio); }, FieldIn::both,
       "ranked_mean"},
      {"ratio_low", K::number,
       [](const StandingRow& r) {
         // Without an interval both ends are absent, even where the ratio itself is present.
         return standingRatio(r.standing->interval ? std::optional(r.standing->interval->low) : std::nullopt);
       },
       FieldIn::both, "ranked_mean_low"},
      {"ratio_high", K::number,
       [](const StandingRow& r) {
         return standingRatio(r.standing->interval ? std::optional(r.standing->interval->high) : std::nullopt);
       },
       FieldIn::both, "ranked_mean_high"},
      {"ranked_to", K::text,
       [](const StandingRow& r) { return textValue(r.comparison->machines[r.ranking->reference].name); }, FieldIn::csv},
  };
  return fields;
}

}  // namespace plimbench::results
