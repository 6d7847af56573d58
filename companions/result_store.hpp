// Where plimbench-record's results go: a folder checked before any run, and a result kept
// whatever happens to the place it was meant for.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace plimbench::companions {

// Writes a result, its text made by `text` as late as each place allows, to `target`; where it
// cannot be, says why through `complain` and writes it to a file in the temporary folder instead,
// or failing that to standard output, and names it: finished runs are never thrown away. Where
// it went ("standard output" for there), or nullopt where nowhere.
std::optional<std::string> keepResult(const std::filesystem::path& target, const std::function<std::string()>& text,
                                      const std::function<void(const std::string&)>& complain);

// Why nothing could be written into `folder`, if so: it is missing, no folder, or a file cannot
// be made in it. The check makes and removes a file of its own.
std::optional<std::string> unwritableFolder(const std::filesystem::path& folder);

}  // namespace plimbench::companions
