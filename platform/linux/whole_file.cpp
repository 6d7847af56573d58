// Writing a new file on Linux: open with O_EXCL, write, fsync, close, each checked; and writing
// into a device or pipe as it is.
#include "platform/whole_file.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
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

std::optional<std::string> writeExisting(const std::string& path, const std::function<std::string()>& content) {
  int file = -1;
  do {
    file = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (file < 0 && errno == EINTR);
  if (file < 0) return fileFailure("cannot open it", errno);
  // Swapped for a file since it was looked at: it is not written over in place.
  struct stat status {};
  if (::fstat(file, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    ::close(file);
    return std::string("it is no longer a device or pipe");
  }
  const std::string text = content();
  std::string_view rest = text;
  std::optional<std::string> failure;
  while (!rest.empty()) {
    const ::ssize_t written = ::write(file, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure = fileFailure("cannot write it whole", written < 0 ? errno : ENOSPC);
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(file) != 0 && !failure && errno != EINTR) failure = fileFailure("cannot close it", errno);
  return failure;
}

std::optional<int> standardStreamNamed(const std::string& path) {
  for (const int stream : {1, 2}) {
    const std::string number = std::to_string(stream);
    if (path == (stream == 1 ? "/dev/stdout" : "/dev/stderr") || path == "/dev/fd/" + number ||
        path == "/proc/self/fd/" + number) {
      return stream;
    }
  }
  return std::nullopt;
}

void syncFolder(const std::string& folder) {
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  static_cast<void>(::fsync(handle));
  ::close(handle);
}

}  // namespace plimbench::platform
