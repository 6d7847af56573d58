// gnuplot found on PATH and run through the platform's process runner, without a shell.
#include "gnuplot.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/process.hpp"

namespace plimbench::companions {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Looks a program up in the folders of PATH and runs gnuplot from the path found, script in and
// picture out. Each call of drawChart searches PATH anew. Whatever goes wrong ends as text in the
// drawing's failure, so a caller tests that before using the picture.
constexpr char pathSeparator = ';';
constexpr const char* programSuffix = ".exe";
#else
constexpr char pathSeparator = ':';
constexpr const char* programSuffix = "";
#endif

bool isProgramFile(const fs::path& path) {
  std::error_code error;
  // With the error code given, a missing file or unreadable folder does not throw; the search just
  // moves on to the next folder.
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::is_regular_file(status)) {
    return false;
  }
  // One execute bit of the three is enough, so a file that this user may not run can still be
  // chosen.
  constexpr auto runnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (status.permissions() & runnable) != fs::perms::none;
}

std::string firstLine(const std::string& text) {
  // Without a line break the whole text is taken; text that begins with one gives "no message".
  const std::string line = text.substr(0, text.find_first_of("\r\n"));
  return line.empty() ? "no message" : line;
}

}  // namespace

std::optional<std::string> programOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) {
    return std::nullopt;
  }
  const std::string folders = path;
  // For "/bin:/opt" (size 9) the entries are 0 to 4 and 5 to 9, where the missing separator is
  // clamped to the size; start then becomes 10 and ends the loop.
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(pathSeparator, start), folders.size());
    // An empty entry is the working folder, which this lookup does not search.
    if (end > start) {
      const fs::path candidate = fs::path(folders.substr(start, end - start)) / (std::string(name) + programSuffix);
      if (isProgramFile(candidate)) {
        return candidate.string();
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

results::Drawing drawChart(const std::string& script) {
  results::Drawing drawing;
  const std::optional<std::string> gnuplot = programOnPath("gnuplot");
  if (!gnuplot) {
    drawing.failure = "gnuplot is not on PATH (Debian package gnuplot-nox)";
    return drawing;
  }
  platform::PLIM_processRequest request;
  request.command = {*gnuplot};
  request.input = script;
  platform::PLIM_processOutcome outcome = platform::runProcess(request);
  if (outcome.startError) {
    drawing.failure = "gnuplot (" + *gnuplot + ") could not be started: " + *outcome.startError;
  } else if (outcome.statusError) {
    drawing.failure = "gnuplot ended, but " + *outcome.statusError;
  } else if (outcome.endedBySignal || outcome.exitStatus != 0) {
    // The exit status is judged before the output, so a picture from a failed run is dropped.
    drawing.failure = "gnuplot failed: " + firstLine(outcome.standardError);
  } else if (outcome.standardOutput.empty()) {
    drawing.failure = "gnuplot drew nothing";
  } else {
    drawing.picture = std::move(outcome.standardOutput);
  }
  return drawing;
}

}  // namespace plimbench::companions
