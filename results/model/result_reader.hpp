// Reading the result file: a recorded result from its JSON text, refused where the text is no
// result file this library reads.
#pragma once

#include <string_view>

#include "results/model/result.hpp"

namespace plimbench::results {

// The result that `text` holds. Throws Refused for text that is not JSON, for another format,
// for a version this library does not read, and for a field that is missing or holds the wrong
// kind of value, and for runs and tables the program and the recording cannot have written
// (checkResult); the message names the field by its path ("runs[1].table[0].order"). Fields this
// version does not know are ignored. A fact written as null or left out is absent.
Result readResultFile(std::string_view text);

// Whether `text` is meant as a result file rather than a saved run: its first character other
// than white space opens a JSON object, which no console output of the program does.
bool isResultFileText(std::string_view text);

}  // namespace plimbench::results
