// Facts of a Linux machine: its kernel's files, and uname and sysconf for what no file gives.
#include "platform/machine.hpp"

#include <cerrno>

#include <sched.h>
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
  // The affinity of this thread, where /proc/self/status tells the first thread's.
  if (const std::vector<std::uint32_t> cpus = usableCpuList(); !cpus.empty()) {
    facts.usableCpus = cpusWithinQuota(static_cast<std::uint32_t>(cpus.size()), facts.cpuQuota);
  }
  return facts;
}

std::vector<std::uint32_t> usableCpuList() {
  // A mask as large as the kernel's own is needed: a smaller one is refused with EINVAL.
  for (std::size_t cpus = 1024; cpus <= std::size_t{1} << 20U; cpus *= 4) {
    cpu_set_t* const set = CPU_ALLOC(cpus);
    if (set == nullptr) return {};
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    if (::sched_getaffinity(0, size, set) == 0) {
      std::vector<std::uint32_t> list;
      for (std::size_t cpu = 0; cpu < cpus; ++cpu) {
        if (CPU_ISSET_S(cpu, size, set)) list.push_back(static_cast<std::uint32_t>(cpu));
      }
      CPU_FREE(set);
      return list;
    }
    CPU_FREE(set);
    if (errno != EINVAL) return {};
  }
  return {};
}

std::optional<std::uint64_t> cpuFrequencyKhz() { return cpuFrequencyFromFiles(readKernelFile); }

std::optional<double> loadAverage() { return loadAverageFromFiles(readKernelFile); }

}  // namespace plimbench::platform
