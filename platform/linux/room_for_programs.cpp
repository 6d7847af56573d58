// Room among the open files on Linux for the programs that runProcesses runs at once, the soft
// limit raised where that is needed and can be.
#include "platform/process.hpp"

#include <cerrno>
#include <cstdint>

#include <dirent.h>
#include <sys/resource.h>

#include "platform/linux/descriptors.hpp"

namespace plimbench::platform {
namespace {

// What each program holds while it runs (the ends of its input, output, error and report pipes
// kept here, and its pidfd), and the more that the one being started holds for a moment (the
// child's ends of its four pipes before they are closed here).
constexpr std::size_t descriptorsEach = 5;
constexpr std::size_t descriptorsStarting = 4;

// The descriptors this process has open; nullopt where /proc is not there to tell.
std::optional<std::size_t> openDescriptors() {
  DIR* const folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return std::nullopt;
  std::size_t count = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(folder);
  // Less the folder's own.
  return count > 0 ? count - 1 : 0;
}

}  // namespace

std::optional<std::string> roomForPrograms(std::size_t count) {
  rlimit limit{};
  const std::optional<std::size_t> open = openDescriptors();
  if (!open || ::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  const std::uint64_t need = *open + descriptorsEach * count + descriptorsStarting;
  if (limit.rlim_cur == RLIM_INFINITY || need <= limit.rlim_cur) return std::nullopt;
  const std::string figures = std::to_string(count) + (count == 1 ? " program" : " programs") +
                              " at once need " + std::to_string(need) + " open files (" +
                              std::to_string(descriptorsEach) + " each, " + std::to_string(descriptorsStarting) +
                              " more while one starts, and the " + std::to_string(*open) + " open already)";
  if (limit.rlim_max != RLIM_INFINITY && need > limit.rlim_max) {
    return figures + "; the limit of open files is " + std::to_string(limit.rlim_cur) + " and cannot be raised above " +
           std::to_string(limit.rlim_max) + " (ulimit -Hn)";
  }
  const rlim_t soft = limit.rlim_cur;
  limit.rlim_cur = limit.rlim_max != RLIM_INFINITY ? limit.rlim_max : static_cast<rlim_t>(need);
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return failureReason(
        (figures + "; the limit of open files is " + std::to_string(soft) + " and could not be raised").c_str(), errno);
  }
  return std::nullopt;
}

}  // namespace plimbench::platform
