// Writing a new file so that it is whole on the disk before any name points to it: the way a
// result or a comparison replaces the file that was there only once it is complete.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plimbench::platform {

// Creates `path`, which must not exist yet, writes `content` into it, has the system put it on
// the disk and closes it, checking each step. The system's reason where one fails (a full disk,
// a file size limit, a failure that only the close reports); the file may then be there in part,
// for the caller to remove.
std::optional<std::string> writeNewFile(const std::string& path, std::string_view content);

// Writes into the device or pipe at `path` as it is (a FIFO, /dev/null, a terminal), with
// nothing made beside it: opens what is there (a FIFO waits for its reader), checks that it still
// is a device or pipe, asks `content` for the text only then, so that the text says what holds
// once the reader is there, writes it and closes. The system's reason where a step fails.
std::optional<std::string> writeExisting(const std::string& path, const std::function<std::string()>& content);

// The standard stream a path names on this system, 1 for standard output and 2 for standard
// error (Linux: /dev/stdout, /dev/fd/1, /proc/self/fd/1 and the same for 2), where a write
// belongs to the stream this process already has rather than to a file that a name leads to.
std::optional<int> standardStreamNamed(const std::string& path);

// Puts on the disk the names in `folder`, such as one just renamed, where the system keeps them
// apart from the files (Linux); a failure changes nothing that was written and is not told.
void syncFolder(const std::string& folder);

}  // namespace plimbench::platform
