// JSON text as the inputs hold it, parsed with bounds on what no result file has: nesting deeper
// than a few levels, and numbers beyond a double.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

#include "results/model/result.hpp"

namespace plimbench::results {

// Levels of arrays and objects that a text may nest: a result file has five, and a value this
// deep is still far from what copying or printing it takes of the stack.
inline constexpr int jsonDepthLimit = 256;

// Text that is no JSON at all, which may still be a saved run.
class NotJson : public Refused {
 public:
  using Refused::Refused;
};

// The JSON value `text` holds, its members in their order. Throws NotJson ("not JSON: " and the
// place and reason) for text that breaks JSON's grammar, and Refused for JSON nested more than
// jsonDepthLimit levels deep or with a number beyond a double's range.
nlohmann::ordered_json parseJsonText(std::string_view text);

}  // namespace plimbench::results
