// The result files of plimbench-record, named and their folders checked before any run.
#include "result_targets.hpp"

#include <algorithm>
#include <iostream>
#include <optional>
#include <system_error>

#include "command_line.hpp"
#include "result_store.hpp"
#include "results/recording/arguments.hpp"

namespace plimbench::companions {
namespace {

namespace fs = std::filesystem;

}  // namespace

std::variant<std::vector<fs::path>, int> resultTargets(const RecordRequest& request, const std::vector<std::string>& names,
                                                       const std::string& date) {
  const bool several = request.several();
  const std::string& output = request.output;
  std::vector<fs::path> targets;
  const auto taken = [&targets](const fs::path& folder) {
    return [&targets, folder](const std::string& file) {
      return fs::exists(folder / file) || std::find(targets.begin(), targets.end(), folder / file) != targets.end();
    };
  };
  if (!several && !output.empty()) {
    std::error_code error;
    if (fs::is_directory(output, error) || !fs::path(output).has_filename()) {
      return badArgument("-o: " + output + " is a folder; with one program it names the file");
    }
    targets.emplace_back(output);
  } else if (several && !output.empty()) {
    // The folder named for the results is made where the folder around it is there; a name
    // mistyped further up is refused rather than made.
    std::error_code error;
    const fs::path folder = fs::path(output).has_filename() ? fs::path(output) : fs::path(output).parent_path();
    if (!fs::exists(folder, error) && fs::is_directory(folderOf(folder), error) && fs::create_directory(folder, error)) {
      std::cerr << recorderName << ": made the folder " << output << " for the results\n";
    }
    for (const std::string& name : names) targets.push_back(fs::path(output) / (results::safeFileName(name) + ".json"));
  } else {
    for (const std::string& name : names) targets.push_back(results::defaultResultName(name, date, taken(".")));
  }
  // A device, a pipe or a standard stream takes the result as it is; a link, beside its target.
  const OutputPlace place = outputPlace(targets[0].string());
  if (!several && place.kind == OutputPlace::Kind::refused) {
    return fail(recorderName, badInputStatus,
                "the results cannot be written to " + targets[0].string() + ": " + place.refusal + "; nothing was run");
  }
  if (several || place.kind == OutputPlace::Kind::replaced) {
    if (const auto unwritable = unwritableFolder(several && !output.empty() ? fs::path(output) : folderOf(place.file))) {
      return fail(recorderName, badInputStatus, "the results cannot be written: " + *unwritable + "; nothing was run");
    }
  }
  return targets;
}

}  // namespace plimbench::companions
