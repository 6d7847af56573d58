// Writing the result file: a recorded result as JSON text, named by its format and version.
#pragma once

#include <string>
#include <string_view>

#include "results/model/result.hpp"

namespace plimbench::results {

// The result as indented JSON text ending in a newline. Bytes of the console output that are not
// UTF-8 are written as U+FFFD, since JSON text is UTF-8.
std::string writeResultFile(const Result& result);

// The ending's name in the result file: "normal", "memory_cap", "out_of_memory", "failed",
// "timed_out".
std::string_view endingName(Ending ending);

}  // namespace plimbench::results
