// Facts of a Windows machine from the system's own calls: the processor's name from the
// registry, processors, memory and page size from the system, the version from ntdll.
#include "platform/machine.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include <windows.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/machine_files.hpp"

namespace plimbench::platform {
namespace {

std::optional<std::string> registryText(const char* key, const char* value) {
  std::array<char, 512> text{};
  DWORD size = static_cast<DWORD>(text.size());
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::string result(text.data());
  const std::size_t first = result.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  result.erase(0, first);
  result.erase(result.find_last_not_of(' ') + 1);
  return result;
}

// RtlGetVersion tells the true version, where GetVersionEx tells what the program's manifest
// asks for.
struct PLIM_osVersion {
  ULONG dwOSVersionInfoSize;
  ULONG dwMajorVersion;
  ULONG dwMinorVersion;
  ULONG dwBuildNumber;
  ULONG dwPlatformId;
  WCHAR szCSDVersion[128];
};

std::optional<std::string> kernelVersion(HMODULE ntdll) {
  using PLIM_getVersion = LONG(WINAPI*)(PLIM_osVersion*);
  const auto getVersion = reinterpret_cast<PLIM_getVersion>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (getVersion == nullptr) return std::nullopt;
  PLIM_osVersion version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (getVersion(&version) != 0) return std::nullopt;
  return "Windows NT " + std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) +
         "." + std::to_string(version.dwBuildNumber);
}

// Wine's ntdll says so, and which Wine it is: the figures are then Wine's on a Linux machine.
std::optional<std::string> wineVersion(HMODULE ntdll) {
  using PLIM_wineVersion = const char*(CDECL*)();
  const auto version = reinterpret_cast<PLIM_wineVersion>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
  if (version == nullptr) return std::nullopt;
  return std::string(version());
}

std::optional<std::string> architecture(WORD code) {
  switch (code) {
    case PROCESSOR_ARCHITECTURE_AMD64: return "x86_64";
    case PROCESSOR_ARCHITECTURE_ARM64: return "aarch64";
    case PROCESSOR_ARCHITECTURE_INTEL: return "x86";
    case PROCESSOR_ARCHITECTURE_ARM: return "arm";
    default: return std::nullopt;
  }
}

bool hypervisorBit() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & (1U << 31U)) != 0;
#else
  return false;
#endif
}

// SMT and the caches of the first core, from the system's list of its processors.
void readProcessors(PLIM_machineFacts& facts) {
  DWORD bytes = 0;
  GetLogicalProcessorInformation(nullptr, &bytes);
  if (bytes == 0) return;
  std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 1);
  bytes = static_cast<DWORD>(entries.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
  if (GetLogicalProcessorInformation(entries.data(), &bytes) == 0) return;
  entries.resize(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
  bool anyCore = false;
  bool sharedCore = false;
  for (const SYSTEM_LOGICAL_PROCESSOR_INFORMATION& entry : entries) {
    if (entry.Relationship == RelationProcessorCore) {
      anyCore = true;
      // More than one logical processor on a core: its threads share it.
      if (std::popcount(static_cast<std::uint64_t>(entry.ProcessorMask)) > 1) sharedCore = true;
    }
    // The caches that the first processor uses, as Linux's cpu0 tells them.
    if (entry.Relationship != RelationCache || (entry.ProcessorMask & 1U) == 0) continue;
    const CACHE_DESCRIPTOR& cache = entry.Cache;
    if (cache.Type == CacheInstruction || cache.Type == CacheTrace) continue;
    if (cache.Level == 1) facts.l1dCacheBytes = cache.Size;
    if (cache.Level == 2) facts.l2CacheBytes = cache.Size;
    if (cache.Level == 3) facts.l3CacheBytes = cache.Size;
  }
  if (anyCore) facts.smt = sharedCore;
}

}  // namespace

std::vector<std::uint32_t> usableCpuList() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return {};
  std::vector<std::uint32_t> cpus;
  for (std::uint32_t cpu = 0; cpu < 8 * sizeof process; ++cpu) {
    if (((process >> cpu) & 1U) != 0) cpus.push_back(cpu);
  }
  return cpus;
}

PLIM_machineFacts machineFacts() {
  PLIM_machineFacts facts;
  std::array<char, 256> name{};
  DWORD nameSize = static_cast<DWORD>(name.size());
  if (GetComputerNameExA(ComputerNameDnsHostname, name.data(), &nameSize) != 0) facts.hostName = name.data();
  facts.cpuModel = registryText("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString");
  if (const DWORD cpus = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS); cpus > 0) facts.logicalCpus = cpus;
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  if (GlobalMemoryStatusEx(&memory) != 0) facts.memoryBytes = memory.ullTotalPhys;
  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  facts.architecture = architecture(system.wProcessorArchitecture);
  if (system.dwPageSize > 0) facts.pageSize = system.dwPageSize;

  facts.operatingSystem = "Windows";
  if (const HMODULE ntdll = GetModuleHandleA("ntdll.dll"); ntdll != nullptr) {
    facts.kernel = kernelVersion(ntdll);
    if (const auto wine = wineVersion(ntdll)) *facts.operatingSystem += " (Wine " + *wine + ")";
  }

  bool virtualMachine = hypervisorBit();
  for (const char* value : {"SystemManufacturer", "SystemProductName"}) {
    if (const auto text = registryText("HARDWARE\\DESCRIPTION\\System\\BIOS", value)) {
      virtualMachine = virtualMachine || namesVirtualMachine(*text);
    }
  }
  facts.virtualMachine = virtualMachine;

  // The process's affinity; a job's CPU rate, the nearest thing to a quota, is not read.
  if (const std::vector<std::uint32_t> cpus = usableCpuList(); !cpus.empty()) {
    facts.usableCpus = static_cast<std::uint32_t>(cpus.size());
  }
  readProcessors(facts);
  return facts;
}

// Windows tells the frequency only through counters that need a second reading a while later.
std::optional<std::uint64_t> cpuFrequencyKhz() { return std::nullopt; }

std::optional<double> loadAverage() { return std::nullopt; }

}  // namespace plimbench::platform
