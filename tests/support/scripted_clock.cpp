// A wall clock that hands out scripted readings.
#include "tests/support/scripted_clock.hpp"

#include <gtest/gtest.h>

namespace plimbench::testing {
namespace {

ScriptedClock* active = nullptr;

}  // namespace

ScriptedClock::ScriptedClock(std::vector<platform::WallReading> readings)
    : readings_(std::move(readings)) {
  active = this;
  platform::setWallClockSource(&ScriptedClock::read);
}

ScriptedClock::~ScriptedClock() {
  platform::setWallClockSource(nullptr);
  active = nullptr;
}

platform::WallReading ScriptedClock::read() {
  ScriptedClock& clock = *active;
  if (clock.next_ >= clock.readings_.size()) {
    ADD_FAILURE() << "clock read " << clock.next_ + 1 << " times, script has "
                  << clock.readings_.size();
    return clock.readings_.empty() ? platform::WallReading{} : clock.readings_.back();
  }
  return clock.readings_[clock.next_++];
}

}  // namespace plimbench::testing
