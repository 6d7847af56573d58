// Facts of the machine the process runs on, for a record of what a measurement was taken on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plimbench::platform {

// A fact that could not be read is absent.
struct PLIM_machineFacts {
  std::optional<std::string> hostName;
  std::optional<std::string> cpuModel;
  std::optional<std::uint32_t> logicalCpus;
  std::optional<std::uint64_t> memoryBytes;
  // The system by its own name ("Debian GNU/Linux 12 (bookworm)", "Windows") and its kernel
  // ("Linux 6.1.0-18-amd64", "Windows NT 10.0.19045").
  std::optional<std::string> operatingSystem;
  std::optional<std::string> kernel;
  std::optional<std::string> architecture;
  std::optional<std::uint64_t> pageSize;
  // Linux's transparent huge page mode.
  std::optional<std::string> hugePageMode;
  // The CPU frequency governor of the first CPU, where the system has one and lets it be read.
  std::optional<std::string> governor;
  std::optional<bool> virtualMachine;
  // The CPUs this process may use: its affinity, lowered to a CPU quota (rounded up) where one
  // is set; the quota itself in CPUs (Linux: a cgroup's cpu.max or cfs quota over its period).
  std::optional<std::uint32_t> usableCpus;
  std::optional<double> cpuQuota;
  // Whether simultaneous multithreading is on.
  std::optional<bool> smt;
  // The caches of the first CPU.
  std::optional<std::uint64_t> l1dCacheBytes;
  std::optional<std::uint64_t> l2CacheBytes;
  std::optional<std::uint64_t> l3CacheBytes;
  // Whether the processor may run above its base frequency (boost, turbo), where the system has
  // a switch for it.
  std::optional<bool> boost;
  // The first CPU's frequency now and the range it may take, in kHz.
  std::optional<std::uint64_t> cpuKhz;
  std::optional<std::uint64_t> cpuMinKhz;
  std::optional<std::uint64_t> cpuMaxKhz;
  // The CPUs kept from the scheduler's balancing (isolcpus) and those without the timer tick
  // (nohz_full), as CPU lists ("2-3"); "" where the system has none.
  std::optional<std::string> isolatedCpus;
  std::optional<std::string> nohzFullCpus;
  // Address-space randomisation: "off", "partial" or "full".
  std::optional<std::string> aslr;
  // The processor's vulnerabilities and their mitigations in one line: "mitigated: spectre_v1,
  // spectre_v2; vulnerable: tsa; 14 not affected".
  std::optional<std::string> mitigations;
};

// What this machine tells of itself now: Linux's kernel files, Windows' own calls.
PLIM_machineFacts machineFacts();

// The first CPU's frequency now, in kHz; nullopt where the system does not tell (Windows).
std::optional<std::uint64_t> cpuFrequencyKhz();

// The CPUs this process may run on, by number, in order; empty when the system does not tell.
std::vector<std::uint32_t> usableCpuList();

// The load average over the last minute; nullopt where the system keeps none (Windows).
std::optional<double> loadAverage();

}  // namespace plimbench::platform
