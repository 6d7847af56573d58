// The rules of the model that every tool and format asks: which copies and runs count, and why
// one does not.
#include "results/model/result.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/process.hpp"

namespace plimbench::results {

// Never below 1: recorded settings with 0 copies give 1.
std::int32_t copiesOf(const Result& result) {
  return result.settings ? std::max(result.settings->copies, 1) : 1;
}

bool counts(const Copy& copy) {
  return copy.ending == Ending::normal || copy.ending == Ending::memoryCap || copy.ending == Ending::outOfMemory;
}

// The test for emptiness is needed because all_of is true for an empty list, which would let a run
// without copies count.
bool counts(const Run& run) {
  return !run.copies.empty() && std::all_of(run.copies.begin(), run.copies.end(), [](const Copy& copy) { return counts(copy); });
}

// The order matters: a recorded reason comes first, the time limit goes before the signal, and the
// exit status is last because it means nothing beside a signal.
std::string failureText(const Copy& copy) {
  if (counts(copy)) return "";
  if (copy.failure && !copy.failure->empty()) return *copy.failure;
  if (copy.ending == Ending::timedOut) return "ran over its time limit and was ended";
  if (copy.signal) return "ended by signal " + std::to_string(*copy.signal) + " (" + platform::signalName(*copy.signal) + ")";
  return "ended with exit status " + std::to_string(copy.exitStatus);
}

// Run 2 and copy 1 of 2 copies give "run 3, copy 2"; with 1 copy the same call gives "run 3".
std::string runName(std::size_t run, std::optional<std::size_t> copy, std::int32_t copies) {
  std::string name = "run " + std::to_string(run + 1);
  if (copy && copies > 1) name += ", copy " + std::to_string(*copy + 1);
  return name;
}

}  // namespace plimbench::results
