// A wall clock that hands out scripted readings, for tests of the timing and the limit rule.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/wall_clock.hpp"

namespace plimbench::testing {

// While alive, every read of the wall clock takes the next scripted reading. Reading past the
// end of the script throws std::logic_error, which fails the test.
class ScriptedClock {
 public:
  explicit ScriptedClock(std::vector<platform::PLIM_reading> readings);
  ~ScriptedClock();

  ScriptedClock(const ScriptedClock&) = delete;
  ScriptedClock& operator=(const ScriptedClock&) = delete;

  std::size_t reads() const { return next_; }

 private:
  static platform::PLIM_reading read();

  std::vector<platform::PLIM_reading> readings_;
  std::size_t next_ = 0;
};

}  // namespace plimbench::testing
