// The inputs of the companion programs: a result file, a folder of saved runs of one machine, or
// one saved run, each read as one machine's result.
#pragma once

#include <string>

#include "results/model/result.hpp"

namespace plimbench::results {

// Reads the input at `path` ("-" for standard input). A file that opens a JSON object is a result
// file, named by its recorded machine name; any other file is one saved run, named by its file
// name without ".txt"; a folder holds saved runs of one machine, one run per file ending in
// ".txt" (in the order of their names), and is named by its own name.
//
// Throws Refused with a message that starts with the file concerned: "cannot read 'PATH'",
// or "PATH: " and why the file was refused.
NamedResult readInput(const std::string& path);

}  // namespace plimbench::results
