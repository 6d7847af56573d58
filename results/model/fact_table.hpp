// The facts that tell recordings' builds and settings apart, with the labels that every format
// shows them under, so that the text, the page and the others name a fact alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::results {

struct RecordedFact {
  std::string label;  // "compiler", "memory cap (bytes)", ...
  // The fact as shown; absent where the result does not record it (saved runs carry no build).
  std::function<std::optional<std::string>(const Result&)> read;
};

// The build's facts, then the settings', in the order they are shown.
const std::vector<RecordedFact>& buildAndSettingsFacts();

}  // namespace plimbench::results
