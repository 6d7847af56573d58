// Facts of a Linux machine worked out from the texts of its kernel's files, read through a
// reader so that tests can serve fixture texts; portable, so that the same tests run for every
// target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.hpp"
#include "platform/memory_room.hpp"

namespace plimbench::platform {

// Every fact that Linux's files give: the host name, the CPU model and the hypervisor flag from
// /proc/cpuinfo, the online CPUs, MemTotal, os-release's PRETTY_NAME, the kernel's type and
// release, the transparent huge page mode, the first CPU's governor, and whether DMI or
// /sys/hypervisor names a virtual machine. The architecture and the page size, which no file
// gives, are left absent.
PLIM_machineFacts machineFactsFromFiles(PLIM_fileReader read);

// The first figure of /proc/loadavg.
std::optional<double> loadAverageFromFiles(PLIM_fileReader read);

// The word in brackets of a sysfs choice ("always [madvise] never" gives "madvise").
std::optional<std::string_view> bracketedWord(std::string_view text);

// The number of CPUs in a CPU list ("0-3,6,8-9" gives 7); nullopt when malformed.
std::optional<std::uint32_t> countCpuList(std::string_view text);

// The value of the first "key : value" line of a /proc/cpuinfo text with this key.
std::optional<std::string_view> cpuinfoField(std::string_view cpuinfo, std::string_view key);

// A PRETTY_NAME of an os-release text, its quotes removed.
std::optional<std::string> osReleaseName(std::string_view osRelease);

// Whether a firmware's vendor or product name ("QEMU", "VMware, Inc.", "Virtual Machine") is
// that of a virtual machine.
bool namesVirtualMachine(std::string_view vendorOrProduct);

}  // namespace plimbench::platform
