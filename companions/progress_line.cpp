// plimbench-record's progress line.
#include "progress_line.hpp"

#include <iostream>

namespace plimbench::companions {

// Turns each report into one line, keeping between calls the lengths of the rounds over, the
// current round's start and the program last shown. The time left is estimated from those lengths
// and the time spent in this round.
void ProgressLine::show(const plimbench::results::RunUnderWay& run) {
  const auto now = std::chrono::steady_clock::now();
  if (run.round != round_) {
    if (round_ > 0) finished_.push_back(since(roundStart_, now));
    round_ = run.round;
    roundStart_ = now;
  }
  // The round is compared too, because with a single program the index stays the same from run to
  // run.
  const bool started = run.program != program_ || run.round != shownRound_;
  program_ = run.program;
  shownRound_ = run.round;
  if (!terminal_ && !started) return;
  std::string line = "round " + std::to_string(run.round) + rounds_;
  if (names_.size() > 1) line += ", " + names_[run.program];
  if (run.order) line += ": order " + std::to_string(*run.order) + (run.finished ? " done" : "");
  line += "; " + plimbench::results::clockText(since(start_, now)) + " elapsed";
  if (const auto left = plimbench::results::timeLeft(finished_, since(roundStart_, now), roundCount_, maxTimeMs_)) {
    line += std::string(left->atMost ? ", at most " : ", about ") + plimbench::results::clockText(left->ms) + " left";
  }
  if (terminal_) {
    // The blanks cover the end of a longer line before it, up to four characters.
    std::cerr << '\r' << line << "    " << std::flush;
  } else {
    std::cerr << programName_ << ": " << line << '\n' << std::flush;
  }
}

}  // namespace plimbench::companions
