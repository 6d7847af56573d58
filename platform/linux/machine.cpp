// Facts of a Linux machine: its kernel's files, and uname and sysconf for what no file gives.
#include "platform/machine.hpp"

#include <cerrno>
#include <span>
#include <string_view>

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/machine_files.hpp"

namespace plimbench::platform {
namespace {

std::string_view readFile(const char* path, std::span<char> buffer) {
  const int file = ::open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ::ssize_t got = ::read(file, buffer.data() + filled, buffer.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(file);
  return {buffer.data(), filled};
}

}  // namespace

PLIM_machineFacts machineFacts() {
  PLIM_machineFacts facts = machineFactsFromFiles(readFile);
  utsname names{};
  if (::uname(&names) == 0) {
    facts.architecture = names.machine;
    if (!facts.hostName) facts.hostName = names.nodename;
  }
  if (const long pageSize = ::sysconf(_SC_PAGESIZE); pageSize > 0) facts.pageSize = static_cast<std::uint64_t>(pageSize);
  if (!facts.logicalCpus) {
    if (const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN); cpus > 0) facts.logicalCpus = static_cast<std::uint32_t>(cpus);
  }
  if (!facts.operatingSystem) facts.operatingSystem = "Linux";
  return facts;
}

std::optional<double> loadAverage() { return loadAverageFromFiles(readFile); }

}  // namespace plimbench::platform
