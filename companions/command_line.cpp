// The companion programs' command lines.
#include "command_line.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <random>
#include <system_error>

#include "platform/whole_file.hpp"

namespace plimbench::companions {
namespace {

// CLI11's help, with the usage line first and in the words of the manual pages.
class PLIM_help : public CLI::Formatter {
 public:
  explicit PLIM_help(std::string usage) : usage_(std::move(usage)) {}

  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    return "Usage: " + usage_ + "\n" + make_description(app) + make_positionals(app) + make_groups(app, mode) + "\n" +
           make_footer(app);
  }

 private:
  std::string usage_;
};

// The program that guardedMain runs, for the terminate handler, which takes no argument.
std::string guardedProgram;  // NOLINT: set once, before anything can terminate

[[noreturn]] void endWithoutAbort() {
  std::cerr << guardedProgram << ": internal failure: ended without finishing\n" << std::flush;
  std::_Exit(failedStatus);
}

}  // namespace

std::string terminalSafe(std::string_view text) {
  constexpr std::string_view digits = "0123456789abcdef";
  const auto escaped = [&digits](unsigned char byte) { return std::string("\\x") + digits[byte >> 4U] + digits[byte & 15U]; };
  std::string safe;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
      safe += escaped(byte);
    } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
      // U+0080 to U+009F: a terminal that reads UTF-8 may take them for controls (U+009B opens a sequence).
      safe += escaped(byte) + escaped(static_cast<unsigned char>(text[++at]));
    } else {
      safe += text[at];
    }
  }
  return safe;
}

void say(const std::string& program, std::string_view line) { std::cerr << program << ": " << terminalSafe(line) << '\n'; }

int fail(const std::string& program, int status, const std::string& message) {
  say(program, message);
  return status;
}

int guardedMain(const std::string& program, const std::function<int()>& body) {
  guardedProgram = program;
  std::set_terminate(endWithoutAbort);
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return fail(program, failedStatus, "out of memory");
  } catch (const std::exception& error) {
    return fail(program, failedStatus, error.what());
  } catch (...) {
    return fail(program, failedStatus, "failed for a reason it cannot name");
  }
}

CLI::Validator memorySize() {
  return CLI::Validator(
      [](std::string& text) {
        const std::string refusal = "'" + text + "' is no memory size (such as 2G, 512MiB or 1073741824)";
        // The number before the unit, which CLI11 would take as the largest there is when it is
        // larger still.
        std::uint64_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc{} || end == text.data()) return refusal;
        std::string bytes = text;
        try {
          if (!CLI::AsSizeValue(false)(bytes).empty()) return refusal;
        } catch (const CLI::ValidationError&) {
          return refusal;
        }
        // Without a unit the text stays as it is, a number of bytes.
        const auto [bytesEnd, bytesError] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), number);
        if (bytesError != std::errc{} || bytesEnd != bytes.data() + bytes.size() || number == 0) return refusal;
        text = bytes;
        return std::string();
      },
      "SIZE");
}

void describe(CLI::App& app, const std::string& usage, const std::string& footer) {
  app.formatter(std::make_shared<PLIM_help>(app.get_name() + " " + usage));
  app.footer(footer);
  app.set_version_flag("--version", app.get_name() + " " + PLIMBENCH_VERSION);
  // CLI11 takes "/name" for an option on Windows by default, and so a path from the root (as
  // Wine and MSYS shells pass them) for an unknown option.
  app.allow_windows_style_options(false);
}

std::optional<int> parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    return app.exit(success);
  } catch (const CLI::ParseError& error) {
    say(app.get_name(), std::string(error.what()) + " (see " + app.get_name() + " --help)");
    return badInputStatus;
  }
  return std::nullopt;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path partialBeside(const std::filesystem::path& target) {
  // In the target's own folder, so that the rename stays on one file system.
  return folderOf(target) / ("." + target.filename().string() + ".partial-" + std::to_string(std::random_device{}()));
}

OutputPlace outputPlace(const std::string& path) {
  namespace fs = std::filesystem;
  OutputPlace place;
  if (const std::optional<int> stream = platform::standardStreamNamed(path)) {
    place.kind = OutputPlace::Kind::stream;
    place.stream = *stream;
    return place;
  }
  const auto refused = [&place](std::string why) {
    place.kind = OutputPlace::Kind::refused;
    place.refusal = std::move(why);
    return place;
  };
  // As many links as the system itself follows before it gives up.
  constexpr int mostLinks = 40;
  place.file = path;
  fs::file_status status;
  for (int links = 0;; ++links) {
    std::error_code error;
    status = fs::symlink_status(place.file, error);
    if (status.type() == fs::file_type::not_found) break;
    if (error) return refused(error.message());
    if (status.type() != fs::file_type::symlink) break;
    if (links == mostLinks) return refused("too many levels of symbolic links");
    const fs::path next = fs::read_symlink(place.file, error);
    if (error) return refused(error.message());
    place.file = next.is_absolute() ? next : folderOf(place.file) / next;
  }
  switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular: return place;
    case fs::file_type::character:
    case fs::file_type::fifo: place.kind = OutputPlace::Kind::inPlace; return place;
    case fs::file_type::directory: return refused(std::make_error_code(std::errc::is_a_directory).message());
    case fs::file_type::block: return refused("it is a block device, which is not written over");
    case fs::file_type::socket: return refused("it is a socket, which takes no file");
    default: return refused("it is no file, device or pipe that can be written");
  }
}

std::optional<std::string> writeWhole(const std::string& path, std::string_view content) {
  return writeWhole(path, [content] { return std::string(content); });
}

std::optional<std::string> writeWhole(const std::string& path, const std::function<std::string()>& late) {
  namespace fs = std::filesystem;
  const OutputPlace place = outputPlace(path);
  switch (place.kind) {
    case OutputPlace::Kind::refused: return place.refusal;
    case OutputPlace::Kind::inPlace: return platform::writeExisting(place.file.string(), late);
    case OutputPlace::Kind::stream: {
      const std::string content = late();
      std::ostream& stream = place.stream == 1 ? std::cout : std::cerr;
      stream.write(content.data(), static_cast<std::streamsize>(content.size()));
      stream.flush();
      if (!stream) return std::string(place.stream == 1 ? "standard output" : "standard error") + " cannot be written";
      return std::nullopt;
    }
    case OutputPlace::Kind::replaced: break;
  }
  const std::string content = late();
  const fs::path& target = place.file;
  const fs::path partial = partialBeside(target);
  const fs::path folder = partial.parent_path();
  std::error_code ignored;
  // Whole on the disk before its name can replace the old file: a crash or a power cut never
  // leaves the target empty or in part.
  if (const std::optional<std::string> why = platform::writeNewFile(partial.string(), content)) {
    fs::remove(partial, ignored);
    return why;
  }
  std::error_code error;
  fs::rename(partial, target, error);
  if (error) {
    fs::remove(partial, ignored);
    return error.message();
  }
  platform::syncFolder(folder.string());
  return std::nullopt;
}

}  // namespace plimbench::companions
