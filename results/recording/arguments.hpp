// What plimbench-record is told in words, read: durations and precisions of its options, and
// the name of the file a result is written to by default.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plimbench::results {

// A duration: a whole number with a unit ms, s, m or h ("90s", "10m"); nullopt for anything else,
// for 0 and for durations beyond a year. In milliseconds.
std::optional<std::int64_t> parseDuration(std::string_view text);

// A precision as a percentage ("2%", "0.5%"): the share it stands for, more than 0 and less
// than 1; nullopt for anything else.
std::optional<double> parsePrecision(std::string_view text);

// `name` as part of a file name: characters other than letters, digits, '.', '_' and '-' become
// '_' (so that it names no folder), and an empty name is "_".
std::string safeFileName(std::string_view name);

// The file name a result is written to by default: `name`-`date`.json, where characters other
// than letters, digits, '.', '_' and '-' in the name become '_', with -2, -3 and so on before
// .json while `taken` says the name is taken.
std::string defaultResultName(std::string_view name, std::string_view date,
                              const std::function<bool(const std::string&)>& taken);

}  // namespace plimbench::results
