// Fixture texts served in the place of the kernel's files to the running program's memory checks.
#pragma once

#include <span>

#include "platform/linux/memory_ceiling.hpp"
#include "tests/support/fixture_files.hpp"

namespace plimbench::testing {

// While alive, platform::memoryRoomNow() and platform::memoryAllows() read `files` and nothing
// else; the kernel's files come back with its end.
class ServedFiles {
 public:
  explicit ServedFiles(std::span<const FixtureFile> files)
      : replaced_(platform::replaceMemoryFileReader(readFixtureFile)) {
    serveFixtureFiles(files);
  }
  ~ServedFiles() { platform::replaceMemoryFileReader(replaced_); }

  ServedFiles(const ServedFiles&) = delete;
  ServedFiles& operator=(const ServedFiles&) = delete;

 private:
  platform::PLIM_fileReader replaced_;
};

}  // namespace plimbench::testing
