// The parts of a result file that every version shares, read and checked: the machine, the
// build, the settings and one copy of a run.
#pragma once

#include <cstddef>
#include <string>

#include "results/model/result.hpp"
#include "results/model/result_field.hpp"

namespace plimbench::results {

Machine readMachine(const Field& field);
Build readBuild(const Field& field);
Settings readSettings(const Field& field);
Copy readCopy(const Field& field);

}  // namespace plimbench::results
