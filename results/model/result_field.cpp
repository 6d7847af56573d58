// The checked values of a result file that are no templates.
#include "results/model/result_field.hpp"

#include "results/model/result_check.hpp"

namespace plimbench::results {

// Reads optional members through Field, so that one left out or null gives nullopt, while one of
// the wrong kind, or a size of 0 or from sizeBoundBytes up, is refused with its path.
std::optional<std::uint64_t> optionalSize(const Field& object, const char* key) {
  return optionalWholeWithin<std::uint64_t>(object, key, 1, sizeBoundBytes - 1);
}

std::optional<std::string> optionalText(const Field& object, const char* key) {
  const auto field = object.optionalMember(key);
  return field ? std::optional<std::string>(field->text()) : std::nullopt;
}

std::optional<double> optionalNumber(const Field& object, const char* key) {
  const auto field = object.optionalMember(key);
  return field ? std::optional<double>(field->number()) : std::nullopt;
}

}  // namespace plimbench::results
