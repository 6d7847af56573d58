// The huge pages of the process, as the tests check them and the pass probe reports them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plimbench::measures {

// Anonymous memory of the process that lies on transparent huge pages now (AnonHugePages of
// /proc/self/smaps_rollup on Linux), in KiB; nullopt when the system does not say.
std::optional<std::int64_t> anonHugePagesKiB();

// The system's transparent huge page mode, the chosen word of
// /sys/kernel/mm/transparent_hugepage/enabled ("always", "madvise" or "never"); nullopt when the
// system has no such setting.
std::optional<std::string> transparentHugePageMode();

}  // namespace plimbench::measures
