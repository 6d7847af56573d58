// Facts of a Linux machine: its kernel's files, and uname and sysconf for what no file gives.
#include "platform/machine.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include "platform/linux/kernel_files.hpp"
#include "platform/machine_files.hpp"

namespace plimbench::platform {

PLIM_machineFacts machineFacts() {
  PLIM_machineFacts facts = machineFactsFromFiles(readKernelFile);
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

std::vector<std::uint32_t> usableCpuList() { return {}; }

std::optional<double> loadAverage() { return loadAverageFromFiles(readKernelFile); }

}  // namespace plimbench::platform
