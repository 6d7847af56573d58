// Tests of the fields that CSV and JSON share: whatever a CSV line says of a cell, a machine's
// runs and facts, and its standing, the JSON says alike, and the reverse, over the fixed inputs.
#include "results/formats/fields.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "results/model/input.hpp"
#include "tests/support/written.hpp"

namespace plimbench::results {
namespace {

using Json = nlohmann::json;

// One CSV line's fields, unquoted.
std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Whether CSV's `text` says what JSON's `value` does: empty for null, the same text, true or
// false, the same integer, and a number that agrees to the places the CSV gives.
testing::AssertionResult same(const std::string& text, const Json& value) {
  bool agrees = false;
  if (value.is_null()) {
    agrees = text.empty();
  } else if (value.is_string()) {
    agrees = text == value.get<std::string>();
  } else if (value.is_boolean()) {
    agrees = text == (value.get<bool>() ? "true" : "false");
  } else if (value.is_number_integer()) {
    agrees = text == value.dump();
  } else if (value.is_number() && !text.empty()) {
    const std::size_t point = text.find('.');
    const int places = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    const double full = value.get<double>();
    agrees = std::fabs(std::stod(text) - full) <= 0.5 * std::pow(10.0, -places) + 1e-9 * std::fabs(full);
  }
  if (agrees) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "CSV \"" << text << "\", JSON " << value.dump();
}

const std::string fixtures = std::string(PLIMBENCH_TEST_FIXTURES) + "/golden/";

TEST(Fields, CsvAndJsonSayTheSameOfEveryRow) {
  // Two machines, a ranking with one unranked, many, copies, too few runs, one machine alone
  // with its medians' intervals, a saved run without resources or facts.
  const std::vector<std::vector<std::string>> sets = {
      {"two/huge-pages-off.json", "two/huge-pages-on.json"},
      {"three/alpha.json", "three/beta.json", "three/gamma.json"},
      {"many/m01.json", "many/m02.json", "many/m03.json", "many/m04.json", "many/m05.json", "many/m06.json"},
      {"copies/copies-1.json", "copies/copies-2.json"},
      {"fewer/this-machine-a.json", "fewer/this-machine-b.json"},
      {"two/huge-pages-off.json"},
      {"../saved_runs/one_method.txt", "../result_files/pool.json"},
  };
  for (const auto& inputs : sets) {
    const std::string set = inputs.front();
    std::vector<NamedResult> machines;
    for (const std::string& input : inputs) machines.push_back(readInput(fixtures + input));
    const Comparison comparison = compareMachines(std::move(machines));
    const std::string csv = test::written(comparison, Format::csv);
    const Json json = Json::parse(test::written(comparison, Format::json));

    std::vector<std::vector<std::string>> lines;
    for (std::size_t start = 0; start < csv.size();) {
      const std::size_t end = csv.find('\n', start);
      lines.push_back(csvFields(csv.substr(start, end - start)));
      start = end + 1;
    }
    const std::vector<std::string> head = lines.front();
    const Json& rows = json["rows"];
    ASSERT_EQ(lines.size() - 1, rows.size()) << set;
    // Each standing by method and machine.
    std::map<std::pair<std::string, std::string>, std::pair<Json, std::string>> standings;
    for (const Json& ranking : json["ranking"]) {
      for (const Json& standing : ranking["machines"]) {
        standings[{ranking["method"], standing["machine"]}] = {standing, ranking["reference"]};
      }
    }
    const std::map<std::string, std::string> standingMember = {
        {"rank_first", "rank_first"}, {"rank_last", "rank_last"},         {"ranked_mean", "ratio"},
        {"ranked_mean_low", "ratio_low"}, {"ranked_mean_high", "ratio_high"}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::vector<std::string>& line = lines[r + 1];
      ASSERT_EQ(line.size(), head.size()) << set << " line " << r + 1;
      const Json& row = rows[r];
      std::size_t machine = 0;
      while (json["machines"][machine]["name"] != row["machine"]) ++machine;
      const Json& input = json["machines"][machine];
      const auto standing = standings.find({row["method"], row["machine"]});
      std::size_t checked = 0;
      for (std::size_t c = 0; c < head.size(); ++c) {
        const std::string& column = head[c];
        const Json* member = nullptr;
        Json stated;
        if (row.contains(column)) {
          member = &row[column];
        } else if (column == "failed_runs") {
          stated = input["failed_runs"].size();
        } else if (input["facts"].contains(column)) {
          member = &input["facts"][column];
        } else if (std::any_of(resourceFields().begin(), resourceFields().end(),
                               [&](const auto& field) { return field.name == column; })) {
          stated = input["resources"].is_null() ? Json() : input["resources"][column];
        } else if (standingMember.count(column) > 0 || column == "rank" || column == "ranked_to") {
          // JSON gives an unranked machine the rank "-", CSV leaves it empty.
          if (standing != standings.end() && !standing->second.first["rank_first"].is_null()) {
            stated = column == "rank"        ? standing->second.first["rank"]
                     : column == "ranked_to" ? Json(standing->second.second)
                                             : standing->second.first[standingMember.at(column)];
          } else if (standing != standings.end() && column == "ranked_to") {
            stated = standing->second.second;
          }
        } else {
          ADD_FAILURE() << set << ": the CSV's column " << column << " is nowhere in the JSON";
          continue;
        }
        EXPECT_TRUE(same(line[c], member ? *member : stated)) << set << " line " << r + 1 << " " << column;
        ++checked;
      }
      EXPECT_EQ(checked, head.size()) << set;
      // Every member of a JSON row but the one CSV says by its clear column is a CSV column.
      for (const auto& [name, value] : row.items()) {
        if (name == "no_clear_difference") continue;
        EXPECT_NE(std::find(head.begin(), head.end(), name), head.end()) << set << ": " << name << " not in the CSV";
      }
    }
  }
}

}  // namespace
}  // namespace plimbench::results
