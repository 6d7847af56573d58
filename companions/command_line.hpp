// What the companion programs' command lines share: help that starts with the usage line, and
// wrong arguments ending the program with status 2.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace plimbench::companions {

inline constexpr int badInputStatus = 2;

// Sets up `app` with the usage line (after "Usage: "), the exit status text for the end of the
// help, and --version.
void describe(CLI::App& app, const std::string& usage, const std::string& footer);

// Parses the arguments: the status to end with at once (0 after --help or --version, 2 with a
// message on standard error for wrong arguments), or nothing when the program goes on.
std::optional<int> parse(CLI::App& app, int argc, char** argv);

// Writes `content` to `path` through a new file beside it that then replaces it, so that a
// failed write leaves no half file and keeps the old one. False where it could not be written.
bool writeWhole(const std::string& path, std::string_view content);

}  // namespace plimbench::companions
