// Reading the kernel's files on Linux.
#include "platform/linux/kernel_files.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace plimbench::platform {

std::string_view readKernelFile(const char* path, std::uint64_t offset, std::span<char> buffer) {
  const int file = ::open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    // One pread may give less than was asked, so each turn continues behind the bytes already
    // filled.
    const ::ssize_t got = ::pread(file, buffer.data() + filled, buffer.size() - filled,
                                  static_cast<::off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file; an error after some bytes also stops here and keeps what was
    // read.
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(file);
  return {buffer.data(), filled};
}

}  // namespace plimbench::platform
