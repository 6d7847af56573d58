// A wall clock that hands out scripted readings.
#include "tests/support/scripted_clock.hpp"

#include <stdexcept>
#include <string>

namespace plimbench::testing {
namespace {

ScriptedClock* active = nullptr;

}  // namespace

ScriptedClock::ScriptedClock(std::vector<platform::PLIM_reading> readings)
    : readings_(std::move(readings)) {
  active = this;
  platform::setWallClockSource(&ScriptedClock::read);
}

ScriptedClock::~ScriptedClock() {
  platform::setWallClockSource(nullptr);
  active = nullptr;
}

platform::PLIM_reading ScriptedClock::read() {
  ScriptedClock& clock = *active;
  if (clock.next_ >= clock.readings_.size()) {
    // Thrown rather than repeating a reading: a run that outlives its script would otherwise
    // go on to ever larger orders instead of failing.
    throw std::logic_error("clock read more often than its script of " +
                           std::to_string(clock.readings_.size()) + " readings allows");
  }
  return clock.readings_[clock.next_++];
}

}  // namespace plimbench::testing
