// What the companion programs' command lines share: help that starts with the usage line, wrong
// arguments ending the program with status 2, and any other failure with status 1 and a message.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plimbench::companions {

inline constexpr int failedStatus = 1;
inline constexpr int badInputStatus = 2;

// `text` fit for a terminal: every control character (C0, DEL, and C1 as UTF-8 encodes it) as a
// visible escape ("\x1b"), so that a name or path from an input cannot move the cursor, ring, or
// send the terminal a sequence of its own.
std::string terminalSafe(std::string_view text);

// Writes "PROGRAM: LINE" on standard error, the line made terminalSafe.
void say(const std::string& program, std::string_view line);

// Writes "PROGRAM: MESSAGE" on standard error (as say does) and gives `status`, for main to return.
int fail(const std::string& program, int status, const std::string& message);

// Runs a program's main as `body` and gives its status. Whatever escapes it (an exception, or a
// terminate) ends the program with status 1 and a message on standard error that says what
// failed, never with an abort.
int guardedMain(const std::string& program, const std::function<int()>& body);

// A memory size as an option's transform: a whole number of bytes, or one with a unit of 1024
// (K, M, G, T, P, E, also written KB or KiB, in either case) as CLI11's AsSizeValue reads it,
// turned into bytes. Refuses 0, sizes beyond 2^64, and anything that does not start with a digit.
CLI::Validator memorySize();

// Sets up `app` with the usage line (after "Usage: "), the exit status text for the end of the
// help, and --version.
void describe(CLI::App& app, const std::string& usage, const std::string& footer);

// Parses the arguments: the status to end with at once (0 after --help or --version, 2 with a
// message on standard error for wrong arguments), or nothing when the program goes on.
std::optional<int> parse(CLI::App& app, int argc, char** argv);

// The folder a file goes into; "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// A hidden name beside `target`, in its own folder, for a file that is written before it is
// renamed over the target (or removed): apart from any other writer's.
std::filesystem::path partialBeside(const std::filesystem::path& target);

// Where an output given as `path` is written, and how.
struct OutputPlace {
  enum class Kind {
    replaced,  // a file (or none yet): a new file beside it, put on the disk and renamed over it
    inPlace,   // a device or a pipe (/dev/null, a FIFO, a terminal): written as it is
    stream,    // a name of this process's standard output or error: that stream
    refused,   // nothing that can be written safely (a folder, a block device, a socket, links in a loop)
  };
  Kind kind = Kind::replaced;
  // The file that is written: `path` with its symbolic links followed to their end, so that a
  // link stays a link and its target is replaced beside it.
  std::filesystem::path file;
  int stream = 1;       // for Kind::stream: 1 standard output, 2 standard error
  std::string refusal;  // for Kind::refused: why
};
OutputPlace outputPlace(const std::string& path);

// Writes `content` where outputPlace puts it: a file through a new file beside it, put on the
// disk and then renamed over it, so that a failed write (a full disk, a file size limit) leaves
// no half file and keeps the old one; a device, a pipe or a standard stream as it is. The
// system's reason, or the refusal, where it could not be written.
std::optional<std::string> writeWhole(const std::string& path, std::string_view content);
// The same, with the text asked for as late as each way of writing allows: a device or pipe once
// it is open (a FIFO once its reader came), a file before its new file is written.
std::optional<std::string> writeWhole(const std::string& path, const std::function<std::string()>& content);

}  // namespace plimbench::companions
