// The companion programs' command lines.
#include "command_line.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <system_error>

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

}  // namespace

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
    std::cerr << app.get_name() << ": " << error.what() << " (see " << app.get_name() << " --help)\n";
    return badInputStatus;
  }
  return std::nullopt;
}

bool writeWhole(const std::string& path, std::string_view content) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path partial = target;
  partial += ".partial-" + std::to_string(std::random_device{}());
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    file.close();
    std::error_code error;
    if (file) {
      fs::rename(partial, target, error);
      if (!error) {
        return true;
      }
    }
    fs::remove(partial, error);
  }
  return false;
}

}  // namespace plimbench::companions
