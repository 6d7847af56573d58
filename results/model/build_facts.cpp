// The facts of its build that a plimbench program carries.
#include "results/model/build_facts.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace plimbench::results {
namespace {

// Longer than any build's facts; a marker not followed by a NUL within it is no facts text.
constexpr std::size_t mostFactsBytes = 8192;
// Far more than any build of the program takes (a few MiB, tens with sanitizers): a file that
// is larger is refused rather than read whole into memory.
constexpr std::uintmax_t mostProgramBytes = std::uintmax_t{512} << 20U;

// Returns the whole of the text as a decimal number or throws Refused. from_chars skips no leading
// space and takes no plus sign, and it stops at the first character that is no digit, so "12x"
// parses as 12 but leaves the end pointer short of the text's end and is refused. A number too
// large for 32 bits comes back as an error, not a wrapped value.
std::int32_t firstOrderFact(const std::string& text) {
  std::int32_t order = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), order);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || order < 2 || order > 9999) {
    throw Refused("the build facts' first_order '" + text + "' is not a whole number from 2 to 9999");
  }
  return order;
}

// Splits at commas and keeps the order and any repeats. An empty text gives an empty list, while
// an empty name before a comma, as in ",plim", is refused as unknown.
std::vector<std::string> methodsFact(const std::string& text) {
  std::vector<std::string> methods;
  std::string_view rest = text;
  while (!rest.empty()) {
    // Without a further comma find gives npos, which min cuts to the rest's length, so the last
    // name needs no case of its own. For "plim,laplace" the comma is at 4 and 5 characters go;
    // then "laplace" has none, and the second min keeps remove_prefix within its 7 characters.
    const std::size_t comma = std::min(rest.find(','), rest.size());
    const std::string_view method = rest.substr(0, comma);
    if (method != "plim" && method != "laplace") {
      throw Refused("the build facts name an unknown method '" + std::string(method) + "'");
    }
    methods.emplace_back(method);
    rest.remove_prefix(std::min(comma + 1, rest.size()));
  }
  return methods;
}

}  // namespace

// Works on bytes alone, so its messages name no file; readBuildFacts puts the path before them.
Build findBuildFacts(std::string_view programBytes) {
  const std::size_t marker = programBytes.find(buildFactsMarker);
  if (marker == std::string_view::npos) {
    throw Refused("it carries no build facts: not a plimbench program, or one built before they were added");
  }
  // With two markers there is no telling which facts are the program's own, so neither is taken.
  if (programBytes.find(buildFactsMarker, marker + 1) != std::string_view::npos) {
    throw Refused("it carries build facts twice");
  }
  std::string_view text = programBytes.substr(marker + buildFactsMarker.size());
  const std::size_t end = text.substr(0, mostFactsBytes).find('\0');
  if (end == std::string_view::npos) throw Refused("its build facts have no end");
  text = text.substr(0, end);

  // The transparent std::less<> lets the lookup below search by string_view without building a
  // string.
  std::map<std::string, std::string, std::less<>> facts;
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) throw Refused("its build facts end within a line");
    const std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      throw Refused("its build facts hold a line that is no key=value: '" + std::string(line) + "'");
    }
    // The split is at the first '=', so a value may hold more of them or be empty. emplace leaves
    // an existing key alone: of a repeated key the first line counts. Keys that nothing below asks
    // for are ignored.
    facts.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  // The reference points into the map, so it holds only as long as facts does.
  const auto fact = [&facts](std::string_view key) -> const std::string& {
    const auto found = facts.find(key);
    if (found == facts.end()) throw Refused("its build facts lack '" + std::string(key) + "'");
    return found->second;
  };

  Build build;
  build.version = fact("version");
  build.compiler = fact("compiler");
  build.optimisation = fact("optimisation");
  build.hardening = fact("hardening");
  build.target = fact("target");
  build.firstOrder = firstOrderFact(fact("first_order"));
  build.methods = methodsFact(fact("methods"));
  build.allocator = fact("allocator");
  if (build.allocator != "pool" && build.allocator != "platform") {
    throw Refused("the build facts name an unknown allocator '" + build.allocator + "'");
  }
  const std::string& hugePages = fact("huge_pages");
  if (hugePages != "on" && hugePages != "off") {
    throw Refused("the build facts' huge_pages '" + hugePages + "' is neither on nor off");
  }
  build.hugePages = hugePages == "on";
  return build;
}

Build readBuildFacts(const std::string& path) {
  // A folder, a device or a pipe is no program; reading /dev/zero would never end.
  std::error_code error;
  // A path that does not exist passes both checks below, as its status is neither a folder nor
  // existing; opening it then fails and gives the system's reason.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) throw Refused(path + ": is a folder, not a program");
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw Refused(path + ": is no file but a device, pipe or socket, not a program");
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // On failure file_size returns the largest uintmax_t, so the error has to be tested before the
  // size means anything.
  if (!error && size > mostProgramBytes) {
    throw Refused(path + ": holds " + std::to_string(size >> 20U) + " MiB, more than any plimbench program");
  }
  // Cleared so that a value left by an earlier call is not reported as the reason; if opening sets
  // none, the message goes without.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    const int reason = errno;
    throw Refused(path + ": cannot be read" + (reason != 0 ? std::string(" (") + std::strerror(reason) + ")" : ""));
  }
  std::string bytes(static_cast<std::size_t>(error ? 0 : size), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken gives fewer bytes than asked for and is refused,
  // rather than searched with zeros at its end.
  if (file.bad() || static_cast<std::size_t>(file.gcount()) != bytes.size()) throw Refused(path + ": cannot be read");
  try {
    return findBuildFacts(bytes);
  } catch (const Refused& refusal) {
    throw Refused(path + ": " + refusal.what());
  }
}

}  // namespace plimbench::results
