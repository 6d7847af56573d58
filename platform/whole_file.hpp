// Writing a new file so that it is whole on the disk before any name points to it: the way a
// result or a comparison replaces the file that was there only once it is complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plimbench::platform {

// Creates `path`, which must not exist yet, writes `content` into it, has the system put it on
// the disk and closes it, checking each step. The system's reason where one fails (a full disk,
// a file size limit, a failure that only the close reports); the file may then be there in part,
// for the caller to remove.
std::optional<std::string> writeNewFile(const std::string& path, std::string_view content);

// Puts on the disk the names in `folder`, such as one just renamed, where the system keeps them
// apart from the files (Linux); a failure changes nothing that was written and is not told.
void syncFolder(const std::string& folder);

}  // namespace plimbench::platform
