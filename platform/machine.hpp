// Facts of the machine the process runs on, for a record of what a measurement was taken on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
};

// What this machine tells of itself now: Linux's kernel files, Windows' own calls.
PLIM_machineFacts machineFacts();

// The load average over the last minute; nullopt where the system keeps none (Windows).
std::optional<double> loadAverage();

}  // namespace plimbench::platform
