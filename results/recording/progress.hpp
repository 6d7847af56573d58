// How far a recording is and when it will end: the elapsed time and an estimate of what is left
// from the times of the rounds so far, for the recorder's progress line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace plimbench::results {

// What is left of a recording, in milliseconds. `atMost` where the recording may end sooner
// (--runs auto ends once its medians are precise).
struct TimeLeft {
  std::int64_t ms = 0;
  bool atMost = false;
};

// The time left of a recording of `rounds` rounds (for --runs auto its most, with no round
// started after `maxTimeMs` from its start), `finishedRoundsMs` the times of the rounds it has
// finished and `inRoundMs` the time it has spent in the round under way. Each round to come
// takes the mean of those finished; the one under way at least what it has taken so far. Nothing
// before the first round has finished.
std::optional<TimeLeft> timeLeft(std::span<const std::int64_t> finishedRoundsMs, std::int64_t inRoundMs,
                                 std::int32_t rounds, std::optional<std::int64_t> maxTimeMs);

// A duration as a progress line shows it: "0:07", "12:30", "1:02:05".
std::string clockText(std::int64_t ms);

}  // namespace plimbench::results
