// Huge pages for the large blocks of a pass: how large the system's are, and the advice that
// asks for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/memory_room.hpp"

namespace plimbench::platform {

// Bytes per huge page that adviseHugePages can bring. On Linux the transparent huge pages'
// size from /sys/kernel/mm/transparent_hugepage/hpage_pmd_size (2 MiB on x86-64; 2, 32 or
// 512 MiB on arm64, by its base page), or 2 MiB when that file cannot be read. Nullopt on
// Windows, whose large pages need a privilege that ordinary users lack. Uses no heap.
std::optional<std::size_t> hugePageBytes();

// The size that hugePageBytes gives on Linux, from the file as `read` serves it: the file's
// figure, or 2 MiB when it cannot be read or holds no size.
std::size_t hugePageBytesFrom(PLIM_fileReader read);

// Asks the system to back `bytes` from `address` with huge pages; both should be multiples of
// hugePageBytes(). False when the system refuses or takes no such advice; the memory stays
// usable as it was either way, only on ordinary pages.
bool adviseHugePages(void* address, std::size_t bytes) noexcept;

// Asks the system to keep `bytes` from `address` on ordinary pages even where its mode would
// give huge ones. False where it refuses or takes no such advice.
bool adviseSmallPages(void* address, std::size_t bytes) noexcept;

// Makes the system provide the pages that hold `bytes` from `address`, writable, in one call rather
// than a fault per page (Linux's MADV_POPULATE_WRITE, since 5.14). False where it refuses (an
// older kernel, an emulator) or has no such call: the pages then come at their first touch, as
// they would without it.
bool populatePages(void* address, std::size_t bytes) noexcept;

// The processor time, user and system, that this thread has used so far, in nanoseconds;
// nullopt where the system keeps no such clock.
std::optional<std::uint64_t> threadCpuNanoseconds() noexcept;

// What this thread spends having the pages of `bytes` from `address` provided (by populatePages,
// or where that is refused by writing one byte to each page), in nanoseconds of threadCpuNanoseconds:
// what a first touch of that memory costs here. The memory must be this process's, writable and
// hold nothing that matters. Nullopt where there is no such clock.
std::optional<std::uint64_t> firstTouchNanoseconds(void* address, std::size_t bytes) noexcept;

// Why this system cannot switch transparent huge pages off for one process and the programs it
// starts; nullopt where it can (Linux: prctl's PR_SET_THP_DISABLE, since 3.15).
std::optional<std::string_view> hugePageSwitchMissing();

// Lets this process have huge pages from now on (`on`: as the system's mode and the advice
// give them) or none at all (`off`: not even for advised memory), and with it every program it
// starts afterwards, across exec. Pages already huge stay so until they are freed. False where
// the system refuses or has no such switch. Async-signal-safe: a child may call it between
// fork and exec.
bool switchHugePages(bool on) noexcept;

// The figure of an hpage_pmd_size text: a power of two, alone on its line; nullopt for anything
// else.
std::optional<std::size_t> parseHugePageSize(std::string_view text);

}  // namespace plimbench::platform
