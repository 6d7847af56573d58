// The one list of fields that CSV and JSON both write: each field's name, kind and how it is read
// from a row, for the cells, the resource figures of a machine's runs, the facts in their fixed
// places and the standings of the rankings. CSV writes a column of each, JSON a member.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// A number as exchanged: up to ten significant digits.
std::string exactNumber(double value);

// What a field holds. Any field may be empty in a row (nothing recorded, nothing to say): an empty
// CSV field, a JSON null.
enum class FieldKind { text, number, integer, boolean };

// A field's value in one row.
struct FieldValue {
  // As CSV writes it, and as JSON reads it by the field's kind where `full` is absent: the text,
  // "true" or "false", a number's digits.
  std::string shown;
  // A number in all its digits where `shown` rounds it (a ratio to the places it is exchanged at).
  std::optional<double> full;
};

// Where a field goes: both formats, or one where the other keeps it elsewhere (JSON keeps a
// machine's facts with the machine, not in each row) or in another place of the row.
enum class FieldIn { both, csv, json };

template <typename Row>
struct Field {
  std::string name;  // the JSON member, and the CSV column unless `column` names it
  FieldKind kind;
  std::function<std::optional<FieldValue>(const Row&)> read;  // absent: empty or null
  FieldIn in = FieldIn::both;
  // The CSV column where a flat row must say what JSON's nesting does: "ranked_mean" for a
  // standing's "ratio".
  std::string column = {};
};

// Machine m's figures in one cell: a line of the CSV, an object of the JSON's rows.
struct CellRow {
  const Comparison* comparison;
  std::size_t machine;
  const ComparedCell* cell;
};

// Every machine's rows, by machine, then method, then order.
std::vector<CellRow> cellRows(const Comparison& comparison);

// The fields of a cell's row; the CSV's also carry the machine's runs, resources, facts and
// standing in the method's ranking, in the columns that `comparison` has.
std::vector<Field<CellRow>> cellFields(const Comparison& comparison);

// The medians of what a machine's runs took, as CSV columns and the members of JSON's resources.
const std::vector<Field<ResourceMedians>>& resourceFields();

// Machine m's facts in their fixed order, as CSV columns and the members of JSON's facts.
struct MachineRow {
  const Comparison* comparison;
  std::size_t machine;
};
std::vector<Field<MachineRow>> factFields(const Comparison& comparison);

// A machine's place in a method's ranking, as CSV columns of its rows and a JSON standing.
struct StandingRow {
  const Comparison* comparison;
  const MethodRanking* ranking;
  const Standing* standing;
};
const std::vector<Field<StandingRow>>& standingFields();

}  // namespace plimbench::results
