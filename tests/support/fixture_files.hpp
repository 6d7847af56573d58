// Fixture texts in the place of the kernel's files, for the tests of the memory room.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace plimbench::testing {

struct FixtureFile {
  std::string_view path;
  std::string_view text;
};

// Serves `files` through readFixtureFile until the next call; the texts must outlive their use.
void serveFixtureFiles(std::span<const FixtureFile> files);

// A platform::PLIM_fileReader of the files being served: copies as much of the text from
// `offset` on as the buffer takes, as reading a longer file would; empty for a path not served.
// Takes nothing from the heap.
std::string_view readFixtureFile(const char* path, std::uint64_t offset, std::span<char> buffer);

}  // namespace plimbench::testing
