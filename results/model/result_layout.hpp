// The result file's layout that its writer and its reader both follow: the JSON it is made of,
// the endings' names, and the machine's facts with their keys in the file's order.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "results/model/result.hpp"

namespace plimbench::results {

// Written in this order, format and version first, so that a reader of the text finds them.
using Json = nlohmann::ordered_json;

inline constexpr std::array<std::pair<Ending, std::string_view>, 5> endingNames{{
    {Ending::normal, "normal"},
    {Ending::memoryCap, "memory_cap"},
    {Ending::outOfMemory, "out_of_memory"},
    {Ending::failed, "failed"},
    {Ending::timedOut, "timed_out"},
}};

// Every fact of the machine with its key in the file, in the file's order; the name comes first
// and the host name, which the name stands for, is not written. Version 2 added the CPUs, SMT
// and caches, which version 1 files lack; boost, the frequencies, the isolated and nohz_full CPUs,
// randomisation and mitigations came later within version 3, and files without them read as
// not recorded.
inline constexpr auto machineFacts = std::make_tuple(
    std::pair{"cpu_model", &Machine::cpuModel}, std::pair{"logical_cpus", &Machine::logicalCpus},
    std::pair{"memory_bytes", &Machine::memoryBytes},
    std::pair{"operating_system", &Machine::operatingSystem}, std::pair{"kernel", &Machine::kernel},
    std::pair{"architecture", &Machine::architecture}, std::pair{"page_size", &Machine::pageSize},
    std::pair{"huge_page_mode", &Machine::hugePageMode}, std::pair{"governor", &Machine::governor},
    std::pair{"virtual_machine", &Machine::virtualMachine}, std::pair{"load_before", &Machine::loadBefore},
    std::pair{"load_after", &Machine::loadAfter}, std::pair{"usable_cpus", &Machine::usableCpus},
    std::pair{"cpu_quota", &Machine::cpuQuota}, std::pair{"smt", &Machine::smt},
    std::pair{"l1d_cache_bytes", &Machine::l1dCacheBytes},
    std::pair{"l2_cache_bytes", &Machine::l2CacheBytes},
    std::pair{"l3_cache_bytes", &Machine::l3CacheBytes}, std::pair{"boost", &Machine::boost},
    std::pair{"cpu_khz_before", &Machine::cpuKhz}, std::pair{"cpu_khz_after", &Machine::cpuKhzAfter},
    std::pair{"cpu_min_khz", &Machine::cpuMinKhz}, std::pair{"cpu_max_khz", &Machine::cpuMaxKhz},
    std::pair{"isolated_cpus", &Machine::isolatedCpus}, std::pair{"nohz_full_cpus", &Machine::nohzFullCpus},
    std::pair{"aslr", &Machine::aslr}, std::pair{"mitigations", &Machine::mitigations});

}  // namespace plimbench::results
