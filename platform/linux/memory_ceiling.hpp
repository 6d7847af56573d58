// What the Linux half of the memory ceiling offers beyond the portable interface: the files the
// room is read from, which tests replace with fixture texts.
#pragma once

#include "platform/memory_room.hpp"

namespace plimbench::platform {

// Puts `read` in the place of the kernel's own files for memoryRoomNow() and memoryAllows(),
// until it is replaced in turn; returns the reader it replaces. For tests: the program never
// calls it.
PLIM_fileReader replaceMemoryFileReader(PLIM_fileReader read);

}  // namespace plimbench::platform
