// The inputs of the companion programs: a result file, a folder of saved runs of one machine, or
// one saved run, each read as one machine's result.
#pragma once

#include <cstdint>
#include <string>

#include "results/model/result.hpp"

namespace plimbench::results {

// The most that is read of one file or of standard input: far above the largest result file
// (a few MB), and a bound on what a file of zeros or a stream without end takes of memory.
inline constexpr std::uintmax_t inputBoundBytes = std::uintmax_t{256} << 20U;

// Reads the input at `path` ("-" for standard input). A file that opens a JSON object is a result
// file, named by its recorded machine name; any other file is one saved run, named by its file
// name without ".txt"; a folder holds saved runs of one machine, one run per file ending in
// ".txt" (in the order of their names), and is named by its own name.
//
// Throws Refused with a message that starts with the file concerned: "cannot read 'PATH'" and
// the system's reason, or "PATH: " and why the file was refused (one larger than
// inputBoundBytes among them, refused before it is held whole); every failure of the file
// system, the streams or the JSON library comes out so.
NamedResult readInput(const std::string& path);

}  // namespace plimbench::results
