// Where plimbench-record's results go, checked before the first run: a recording of hours must
// not end in a folder that is not there.
#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "record_request.hpp"

namespace plimbench::companions {

// Each program's result file, in the order of `names`: -o's file, or with several programs a
// file named for each in -o's folder (made where the folder around it is there), or else a new
// NAME-DATE.json (`date` as the default name has it) in this folder. Or the status to end with,
// its reason said, where -o names a folder for one program's file or the results cannot be
// written there. An existing file stays as it is until its successor is complete.
std::variant<std::vector<std::filesystem::path>, int> resultTargets(const RecordRequest& request,
                                                                    const std::vector<std::string>& names,
                                                                    const std::string& date);

}  // namespace plimbench::companions
