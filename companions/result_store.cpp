// Where plimbench-record's results go, and the store that keeps them whatever happens.
#include "result_store.hpp"

#include <fstream>
#include <iostream>
#include <system_error>

#include "command_line.hpp"

namespace plimbench::companions {
namespace {

namespace fs = std::filesystem;

// A name in `folder` like `file`'s that no file has yet: NAME.json, NAME-2.json and so on.
fs::path freeName(const fs::path& folder, const fs::path& file) {
  std::error_code error;
  fs::path name = folder / file.filename();
  // With r.json and r-2.json already there, the result is r-3.json. Through the error code, exists
  // answers false where it cannot look, so the loop ends instead of throwing.
  for (int copy = 2; fs::exists(name, error) && copy < 10000; ++copy) {
    name = folder / (file.stem().string() + "-" + std::to_string(copy) + file.extension().string());
  }
  return name;
}

}  // namespace

std::optional<std::string> keepResult(const fs::path& target, const std::function<std::string()>& text,
                                      const std::function<void(const std::string&)>& complain) {
  const std::optional<std::string> why = writeWhole(target.string(), text);
  if (!why) return target.string();
  // The text grows with each place that fails, so complain is called once and tells the reason for
  // each of them.
  std::string said = "the result could not be written to " + target.string() + " (" + *why +
                     "); the file there, if any, is as it was";
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) {
    said += "; the temporary folder is unknown (" + error.message() + ")";
  } else {
    const fs::path elsewhere = freeName(temporary, target);
    const std::optional<std::string> whyNot = writeWhole(elsewhere.string(), text);
    if (!whyNot) {
      complain(said + "; it is written to " + elsewhere.string() + " instead");
      return elsewhere.string();
    }
    said += "; nor to " + elsewhere.string() + " (" + *whyNot + ")";
  }
  // The flush pushes the text out of the buffer now, so that the stream's state below reflects the
  // actual write.
  std::cout << text() << std::flush;
  if (std::cout) {
    complain(said + "; it is written to standard output instead, before the summary");
    return "standard output";
  }
  // A stream in a failed state drops what is printed to it later; clearing it lets later output be
  // tried again.
  std::cout.clear();
  complain(said + "; nor to standard output: its runs are lost");
  return std::nullopt;
}

std::optional<std::string> unwritableFolder(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(folder, error)) {
    return "the folder " + folder.string() + " does not exist (mkdir -p " + folder.string() + " makes it)";
  }
  if (!fs::is_directory(folder, error)) return folder.string() + " is no folder";
  // Being a folder says nothing about the right to write in it, so making a file is the test.
  const fs::path probe = partialBeside(folder / "probe");
  {
    // The block closes the file before it is removed, since Windows by default refuses to remove
    // an open one.
    std::ofstream file(probe, std::ios::binary);
    if (!file) return "no file can be made in the folder " + folder.string();
  }
  fs::remove(probe, error);
  return std::nullopt;
}

}  // namespace plimbench::companions
