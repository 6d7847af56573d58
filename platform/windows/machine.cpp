// Facts of a Windows machine from the system's own calls: the processor's name from the
// registry, processors, memory and page size from the system, the version from ntdll.
#include "platform/machine.hpp"

#include <array>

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

}  // namespace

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
  return facts;
}

std::vector<std::uint32_t> usableCpuList() { return {}; }

std::optional<double> loadAverage() { return std::nullopt; }

}  // namespace plimbench::platform
