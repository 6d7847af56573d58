// The one reader of saved runs: the program's whole console output (prompt, table head, table
// lines), as a file holds it after `plimbench > run.txt` or a terminal capture.
#pragma once

#include <string_view>

#include "results/model/result.hpp"

namespace plimbench::results {

// The run that `text` holds, as one copy: its table, and its console output as given. Lines may end in LF or
// CR LF; whatever precedes the table head (a prompt with its echoed answer) is passed over, and
// empty lines and the "Abnormal program termination" line may follow the table. A run with that
// line ended out of memory (status 3), any other normally (status 0); but a run with a time below
// 0 ms (the clock set back during a pass) failed, its reason clockWentBack's.
//
// Every table line is checked against the exact layout the program writes, so that anything
// else is refused rather than read wrongly: throws Refused with "not a plimbench table:"
// and why, naming the line by its number and quoting it.
Copy readSavedRun(std::string_view text);

}  // namespace plimbench::results
