// The comparison as CSV, for spreadsheets and plotting.
#include "results/formats/csv_report.hpp"

#include <vector>

#include "results/formats/csv_field.hpp"
#include "results/formats/fields.hpp"

namespace plimbench::results {

// One filtered field list drives both the header and the rows, so each value stays under its own
// name.
std::string csvReport(const Comparison& comparison) {
  std::vector<Field<CellRow>> fields = cellFields(comparison);
  std::erase_if(fields, [](const Field<CellRow>& field) { return field.in == FieldIn::json; });
  std::string text;
  for (const Field<CellRow>& field : fields) {
    text += (text.empty() ? "" : ",") + (field.column.empty() ? field.name : field.column);
  }
  text += '\n';
  for (const CellRow& row : cellRows(comparison)) {
    std::string line;
    for (const Field<CellRow>& field : fields) {
      // Comparing addresses finds the first field, which works because the loop takes references.
      if (&field != &fields.front()) line += ',';
      const auto value = field.read(row);
      // An absent value writes nothing, but its comma is already there, so later columns don't
      // shift.
      if (value) line += csvField(value->shown);
    }
    text += line + '\n';
  }
  return text;
}

}  // namespace plimbench::results
