// JSON text parsed with its depth bounded before any deep value is built.
#include "results/model/json_text.hpp"

#include <string>

namespace plimbench::results {
namespace {

using Json = nlohmann::ordered_json;

// "[json.exception.parse_error.101] parse error at line 1, column 2: ...": the library's own tag
// says nothing to a user.
std::string withoutTag(std::string why) {
  if (const auto tagEnd = why.find("] "); why.starts_with("[json.") && tagEnd != std::string::npos) {
    why.erase(0, tagEnd + 2);
  }
  return why;
}

// Thrown from the parser's callback, where the library has no exception of its own to throw.
struct TooDeep {};

}  // namespace

nlohmann::ordered_json parseJsonText(std::string_view text) {
  // The callback sees each array and object open with the number of those around it, so a deep
  // text ends at the first level too many, before a single deep value exists.
  const Json::parser_callback_t depthBound = [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= jsonDepthLimit) {
      throw TooDeep{};
    }
    return true;
  };
  try {
    return Json::parse(text, depthBound);
  } catch (const TooDeep&) {
    throw Refused("nested more than " + std::to_string(jsonDepthLimit) + " levels deep, as no result file is");
  } catch (const Json::parse_error& error) {
    throw NotJson("not JSON: " + withoutTag(error.what()));
  } catch (const Json::exception& error) {
    // A number beyond a double ("number overflow parsing '1e400'"), in text that is JSON.
    throw Refused("a number out of range: " + withoutTag(error.what()));
  }
}

}  // namespace plimbench::results
