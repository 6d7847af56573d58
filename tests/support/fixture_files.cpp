// Fixture texts in the place of the kernel's files.
#include "tests/support/fixture_files.hpp"

#include <algorithm>

namespace plimbench::testing {
namespace {

// Set by serveFixtureFiles and searched by readFixtureFile. The span views the caller's array
// without owning it, so that array must stay alive along with its texts.
std::span<const FixtureFile> servedFiles;

}  // namespace

void serveFixtureFiles(std::span<const FixtureFile> files) { servedFiles = files; }

std::string_view readFixtureFile(const char* path, std::uint64_t offset, std::span<char> buffer) {
  for (const FixtureFile& file : servedFiles) {
    if (file.path != path) continue;
    // At or past the end the result is empty, like end of file; substr would throw
    // std::out_of_range for a larger offset.
    if (offset >= file.text.size()) return {};
    const std::string_view rest = file.text.substr(static_cast<std::size_t>(offset));
    const std::size_t size = std::min(rest.size(), buffer.size());
    std::copy_n(rest.begin(), size, buffer.begin());
    return {buffer.data(), size};
  }
  return {};
}

}  // namespace plimbench::testing
