// The baseline of a recording of copies: what one copy alone took, which each copy's slowdown
// and the throughput are measured against. It says something only of the same build on the same
// machine, recorded one copy at a time.
#pragma once

#include <optional>
#include <string>

#include "results/model/result.hpp"

namespace plimbench::results {

// Why `baseline` cannot be the baseline of a recording of `build` on `machine`, naming the first
// fact that differs ("it was recorded with 2 copies at once, not one"; "its build differs: the
// compiler is gcc 12.2 there, gcc 13.1 here"); nullopt where it can. The machine is known by its
// hardware (the architecture, the CPU model, its CPUs and threads, its caches), since a result
// keeps no host name, only the name it was given; a fact one side lacks differs.
std::optional<std::string> baselineMismatch(const Result& baseline, const Build& build, const Machine& machine);

}  // namespace plimbench::results
