// The result file read with nlohmann's JSON: its format and version first, then each part (the
// runs of versions 1 and 2 in older_result_versions), then the checks of the runs as a whole.
#include "results/model/result_reader.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "results/model/json_text.hpp"
#include "results/model/older_result_versions.hpp"
#include "results/model/result_check.hpp"
#include "results/model/result_field.hpp"
#include "results/model/result_layout.hpp"
#include "results/model/result_parts.hpp"
#include "results/model/wording.hpp"

namespace plimbench::results {
namespace {

// Version 3: each run holds its copies, as many as the settings say.
std::vector<Run> readRuns(const Field& runs, std::size_t copies) {
  std::vector<Run> read;
  for (const Field& field : runs.elements()) {
    const Field list = field.member("copies");
    Run run;
    for (const Field& copy : list.elements()) run.copies.push_back(readCopy(copy));
    if (run.copies.size() != copies) {
      list.refuse(copiesWords(run.copies.size()) + ", but settings.copies is " + std::to_string(copies));
    }
    read.push_back(std::move(run));
  }
  return read;
}

Result readResultJson(const Json& file) {
  if (!file.is_object() || !file.contains("format")) {
    throw Refused("not a plimbench result file: no \"format\" field");
  }
  if (!file["format"].is_string() || file["format"].get<std::string>() != resultFormat) {
    throw Refused("not a plimbench result file: format " + file["format"].dump() + ", expected \"" +
                       resultFormat + "\"");
  }
  const Field root(file, "");
  const auto version = root.member("version");
  if (!file["version"].is_number_integer()) {
    version.refuse("should be a whole number");
  }
  // Versions 1 and 2 lack only fields that later versions added, all optional here, and list
  // copies rather than runs.
  const bool copyEntries = file["version"] == 1 || file["version"] == 2;
  if (!copyEntries && file["version"] != resultVersion) {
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
  const auto copies = static_cast<std::size_t>(copiesOf(result));
  const Field runs = root.member("runs");
  result.runs = copyEntries ? readCopyEntries(runs, copies) : readRuns(runs, copies);
  for (const Field& warning : root.member("warnings").elements()) {
    result.warnings.push_back(warning.text());
  }
  if (copyEntries) {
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

bool isResultFileText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '{';
}

Result readResultFile(std::string_view text) {
  try {
    return readResultJson(parseJsonText(text));
  } catch (const Json::exception& error) {
    // Every kind is checked before a value is taken, so this is a fault of the reader; still a
    // refusal of the file rather than the library's own words.
    throw Refused(std::string("unreadable JSON: ") + error.what());
  }
}

}  // namespace plimbench::results
