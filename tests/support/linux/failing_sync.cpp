// A library preloaded into a companion program for tests of late write errors: it makes fsync
// of a regular file, or the close of one open for writing, fail with EIO, as a failing disk or a
// network file system reports what it could not keep, and notes every fsync it sees.
// Set by the environment:
//   PLIMBENCH_FAIL_SYNC=fsync   fsync of a regular file fails (having done nothing)
//   PLIMBENCH_FAIL_SYNC=close   close of a regular file open for writing fails (having closed it)
//   PLIMBENCH_SYNC_LOG=PATH     each fsync adds a line to PATH: "file PATH" or "folder PATH"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool failing(const char* call) {
  const char* chosen = std::getenv("PLIMBENCH_FAIL_SYNC");
  return chosen != nullptr && std::strcmp(chosen, call) == 0;
}

// What `fd` is: "file", "folder" or "" for anything else.
const char* kindOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return "";
  if (S_ISREG(status.st_mode)) return "file";
  if (S_ISDIR(status.st_mode)) return "folder";
  return "";
}

void note(int fd, const char* kind) {
  const char* log = std::getenv("PLIMBENCH_SYNC_LOG");
  if (log == nullptr || *kind == '\0') return;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ::ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
  if (length < 0) return;
  const std::string line = std::string(kind) + " " + std::string(path, static_cast<std::size_t>(length)) + "\n";
  const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (out < 0) return;
  static_cast<void>(::write(out, line.data(), line.size()));
  ::syscall(SYS_close, out);
}

}  // namespace

extern "C" int fsync(int fd) {
  const char* kind = kindOf(fd);
  note(fd, kind);
  if (std::strcmp(kind, "file") == 0 && failing("fsync")) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int close(int fd) {
  const bool fail = failing("close") && std::strcmp(kindOf(fd), "file") == 0 &&
                    (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY;
  const int closed = static_cast<int>(::syscall(SYS_close, fd));
  if (closed == 0 && fail) {
    errno = EIO;
    return -1;
  }
  return closed;
}
