// Reading the inputs: files, folders and standard input.
#include "results/model/input.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ios>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "results/model/json_text.hpp"
#include "results/model/result.hpp"
#include "results/model/result_file.hpp"
#include "results/model/saved_run.hpp"

namespace plimbench::results {
namespace {

namespace fs = std::filesystem;

constexpr const char* standardInput = "standard input";

std::string sizeText(std::uintmax_t bytes) { return std::to_string(bytes >> 20U) + " MiB"; }

[[noreturn]] void refuseLarge(const std::string& shown, const std::string& size) {
  throw Refused(shown + ": " + size + ", larger than any result file or saved run (at most " +
                sizeText(inputBoundBytes) + " are read)");
}

// The stream's bytes to its end, refused once they pass the bound, before more is held.
std::string boundedContents(std::streambuf& stream, const std::string& shown) {
  std::string text;
  std::array<char, 1U << 16U> chunk{};
  try {
    for (;;) {
      const std::streamsize got = stream.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      if (got <= 0) break;
      if (text.size() + static_cast<std::size_t>(got) > inputBoundBytes) {
        refuseLarge(shown, "more than " + sizeText(inputBoundBytes));
      }
      text.append(chunk.data(), static_cast<std::size_t>(got));
    }
  } catch (const std::ios_base::failure& failure) {
    // The stream's buffer says a read error so (/proc/self/mem, a device that fails).
    throw Refused("cannot read '" + shown + "': " + failure.code().message());
  }
  return text;
}

// The file's bytes as they are: the reader sees the CR of a CR LF line end on every system. A
// pipe (a FIFO, a process substitution) is read to its end like a file.
std::string contentsOf(const fs::path& path, const std::string& shown) {
  std::error_code error;
  if (const std::uintmax_t size = fs::file_size(path, error); !error && size > inputBoundBytes) {
    refuseLarge(shown, sizeText(size));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw Refused("cannot read '" + shown + "'");
  }
  return boundedContents(*file.rdbuf(), shown);
}

// What JSON text that is no object holds ("an array", "a number"), nullopt for text that is
// not JSON at all.
std::optional<std::string> otherJson(std::string_view text) {
  try {
    const std::string kind = parseJsonText(text).type_name();
    return (kind == "array" ? "an " : "a ") + kind;
  } catch (const NotJson&) {
    return std::nullopt;
  }
}

// The text without a UTF-8 byte-order mark, which Windows editors and PowerShell write first;
// refused when it is UTF-16 (what Windows PowerShell 5 writes with >), which no reader here
// takes, and when it holds nothing but white space.
std::string_view readableText(std::string_view text) {
  constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    throw Refused("UTF-16 text: save it as UTF-8 (PowerShell: `| Out-File -Encoding utf8`)");
  }
  if (text.starts_with(utf8Mark)) {
    text.remove_prefix(utf8Mark.size());
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    throw Refused("empty: neither a result file nor a saved run");
  }
  return text;
}

// The text with the file named in front of any refusal.
template <typename Read>
auto refusedAs(const std::string& shown, Read read) {
  try {
    return read();
  } catch (const Refused& refused) {
    throw Refused(shown + ": " + refused.what());
  }
}

NamedResult fromText(const std::string& whole, std::string name, const std::string& shown) {
  const std::string_view text = refusedAs(shown, [&] { return readableText(whole); });
  if (isResultFileText(text)) {
    Result result = refusedAs(shown, [&] { return readResultFile(text); });
    return NamedResult{result.machine.name, shown, std::move(result)};
  }
  if (const auto json = refusedAs(shown, [&] { return otherJson(text); })) {
    throw Refused(shown + ": " + *json + " in JSON, not a plimbench result file (a JSON object)");
  }
  Result result;
  result.machine.name = name;
  result.runs.push_back(Run{{refusedAs(shown, [&] { return readSavedRun(text); })}});
  return NamedResult{std::move(name), shown, std::move(result)};
}

// The separator to put between a folder as the user wrote it and a file in it: a backslash where
// the user wrote one, so that a Windows path reads as one.
std::string separatorOf(const std::string& folder) { return folder.find('\\') != std::string::npos ? "\\" : "/"; }

// A file of the folder as the user wrote the folder.
std::string inFolder(const std::string& shown, const fs::path& file) {
  return shown + (shown.ends_with('/') || shown.ends_with('\\') ? "" : separatorOf(shown)) + file.filename().string();
}

std::string folderName(const fs::path& folder) {
  std::error_code error;
  fs::path whole = fs::absolute(folder, error).lexically_normal();
  if (!whole.has_filename()) {
    whole = whole.parent_path();
  }
  return whole.filename().string();
}

NamedResult fromFolder(const fs::path& folder, const std::string& shown) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().extension() != ".txt") continue;
    std::error_code kind;
    if (entry->is_regular_file(kind)) {
      files.push_back(entry->path());
    } else if (kind) {
      // A link in a loop, or to where this user may not look.
      throw Refused("cannot read '" + inFolder(shown, entry->path()) + "': " + kind.message());
    }
  }
  if (error) {
    throw Refused("cannot read '" + shown + "': " + error.message());
  }
  if (files.empty()) {
    throw Refused(shown + ": no saved runs (files ending in .txt) in the folder");
  }
  std::sort(files.begin(), files.end());
  Result result;
  result.machine.name = folderName(folder);
  for (const fs::path& file : files) {
    const std::string fileShown = inFolder(shown, file);
    const std::string text = contentsOf(file, fileShown);
    result.runs.push_back(Run{{refusedAs(fileShown, [&] { return readSavedRun(readableText(text)); })}});
  }
  std::string name = result.machine.name;
  return NamedResult{std::move(name), shown, std::move(result)};
}

}  // namespace

namespace {

NamedResult readPath(const std::string& path) {
  if (path == "-") {
    return fromText(boundedContents(*std::cin.rdbuf(), standardInput), standardInput, standardInput);
  }
  const fs::path file(path);
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (fs::is_directory(status)) {
    return fromFolder(file, path);
  }
  if (error || !fs::exists(status)) {
    throw Refused("cannot read '" + path + "': " + (error ? error.message() : "no such file or folder"));
  }
  if (!fs::is_regular_file(status) && !fs::is_fifo(status)) {
    throw Refused("cannot read '" + path + "': neither a file, a folder nor a pipe");
  }
  std::string name = file.filename().string();
  if (file.extension() == ".txt") {
    name = file.stem().string();
  }
  return fromText(contentsOf(file, path), std::move(name), path);
}

}  // namespace

NamedResult readInput(const std::string& path) {
  const std::string shown = path == "-" ? standardInput : path;
  try {
    return readPath(path);
  } catch (const Refused&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    // The file system's, the streams' or the JSON library's: still a file that cannot be read.
    throw Refused("cannot read '" + shown + "': " + error.what());
  }
}

}  // namespace plimbench::results
