// The working state of a run: the run's own record (limit, switches, stamps) and the operations
// that set up and release the solvers' pass record for each pass.
#pragma once

#include <cstdint>

#include "build_settings.hpp"
#include "driver/stamp.hpp"
#include "solvers/pass_state.hpp"

namespace plimbench {

// What only the run uses; the matrix, the masks and the memo tree of the current pass are in
// the solvers' `pass` record, which setUpPass and releasePass below look after.
struct PLIM_state {
  // Readings around the current timed solver call.
  Stamp startStamp;
  Stamp endStamp;
  // Limit of one method's run, in seconds once the answer has been converted.
  std::int32_t timeLimit = 0;
  // Whether each method is still measured; they only ever go from on to off.
  bool memoEnabled = settings::memoEnabled;
  bool plainEnabled = settings::plainEnabled;
};

// The run's part of the program-wide record.
extern PLIM_state state;

// Allocates and fills everything a pass of `order` (at least 2) needs: both masks all free, a
// fresh memo tree root, and a matrix of size^2 entries drawn after seeding the generator with
// the current calendar second. First asks platform::memoryAllows for the whole pass (its memo
// tree included while the PLIM method runs, in a build without the tree's allocation layer) and
// raises std::bad_alloc with nothing allocated when it does not fit. Raises std::bad_alloc when
// memory runs out; whatever was allocated by then stays reachable from `pass`, so releasePass
// still gives all of it back.
void setUpPass(std::int32_t order);

// Gives back the memo tree with every cached value, both masks and the matrix, and clears the
// pointer fields; the memory goes back to the system, not only to the allocator. `size` keeps
// the order of the finished pass.
void releasePass();

}  // namespace plimbench
