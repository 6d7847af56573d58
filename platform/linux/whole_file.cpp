// Writing a new file on Linux: open with O_EXCL, write, fsync, close, each checked.
#include "platform/whole_file.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace plimbench::platform {
namespace {

std::string fileFailure(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

}  // namespace

std::optional<std::string> writeNewFile(const std::string& path, std::string_view content) {
  int file = -1;
  do {
    file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (file < 0 && errno == EINTR);
  if (file < 0) return fileFailure("cannot make the file", errno);
  std::optional<std::string> failure;
  while (!content.empty()) {
    const ::ssize_t written = ::write(file, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of nothing leaves errno as it was: no room, as a file size limit stops it.
      failure = fileFailure("cannot write it whole", written < 0 ? errno : ENOSPC);
      break;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  // What the disk refuses late (its space, its quota, an error of the device) shows here.
  if (!failure && ::fsync(file) != 0) failure = fileFailure("cannot put it on the disk", errno);
  // A close that fails may have lost what was written (NFS reports late errors here).
  if (::close(file) != 0 && !failure && errno != EINTR) failure = fileFailure("cannot close it", errno);
  return failure;
}

void syncFolder(const std::string& folder) {
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  static_cast<void>(::fsync(handle));
  ::close(handle);
}

}  // namespace plimbench::platform
