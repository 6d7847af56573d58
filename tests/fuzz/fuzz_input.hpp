// What the fuzz targets share: the bytes a fuzzer gives read as the companions read a file's text,
// a result file or a saved run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "results/model/result.hpp"

namespace plimbench::fuzz {

// The result that the bytes hold, read as plimbench-compare reads a file's text; nullopt where
// the reader refuses them. Any other way out (another exception, a crash, a report of a
// sanitizer) is a finding. A result file that is read must also come back the same way once it
// is written again: a text it writes and then refuses aborts.
std::optional<results::Result> readFuzzInput(const std::uint8_t* data, std::size_t size);

}  // namespace plimbench::fuzz
