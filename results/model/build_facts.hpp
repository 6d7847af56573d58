// The facts of its build that a plimbench program carries in its own bytes
// (cmake/build_facts.cmake): a marker, then key=value lines, ended by a NUL.
#pragma once

#include <string>
#include <string_view>

#include "results/model/result.hpp"

namespace plimbench::results {

// What begins the facts in a program's bytes.
inline constexpr std::string_view buildFactsMarker = "PLIMBENCH-BUILD-FACTS/1\n";

// The facts in `programBytes`, the whole file of a program (ELF, PE or anything else: the text is
// found by its marker, not by the file's format). Throws Refused when there is no marker
// (a program built without facts, or not plimbench at all), more than one, no NUL after it, or a
// fact that is missing or malformed; the message says which. Facts this version does not know
// are ignored.
Build findBuildFacts(std::string_view programBytes);

// The facts of the program at `path`. Throws Refused, with the path in the message, when
// the file cannot be read or carries no facts.
Build readBuildFacts(const std::string& path);

}  // namespace plimbench::results
