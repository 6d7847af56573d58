// plimbench-record's progress line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/recording/progress.hpp"
#include "results/recording/recording.hpp"

namespace plimbench::companions {

// The recording's progress: "round 2 of 5, fast: order 23 done; 1:10 elapsed, about 2:05 left", written
// over in place at a terminal; elsewhere a plain line as each run starts, no carriage return.
class ProgressLine {
 public:
  // The plain lines start with `program`'s name.
  ProgressLine(const char* program, std::string rounds, std::int32_t roundCount, std::optional<std::int64_t> maxTimeMs,
               const std::vector<std::string>& names, bool terminal)
      : programName_(program),
        rounds_(std::move(rounds)),
        roundCount_(roundCount),
        maxTimeMs_(maxTimeMs),
        names_(names),
        terminal_(terminal) {}

  // Shows where `run` is.
  void show(const plimbench::results::RunUnderWay& run);

 private:
  static std::int64_t since(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
  }

  const char* programName_;
  std::string rounds_;
  std::int32_t roundCount_;
  std::optional<std::int64_t> maxTimeMs_;
  const std::vector<std::string>& names_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point roundStart_ = start_;
  std::int32_t round_ = 0;
  std::int32_t shownRound_ = 0;
  std::size_t program_ = SIZE_MAX;
  std::vector<std::int64_t> finished_;
};

}  // namespace plimbench::companions
