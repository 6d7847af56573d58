// One value of a result file being read, with its path: each kind checked before the value is
// taken, so that a foreign or damaged file is refused with the field's path rather than read as
// zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/model/result_layout.hpp"

namespace plimbench::results {

// Reads one value of the file, knowing its path for the message of a refusal.
class Field {
 public:
  Field(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

  [[noreturn]] void refuse(const std::string& why) const { throw Refused(path_ + ": " + why); }

  // The value as the file holds it, for a refusal.
  std::string shown() const { return value_.dump(); }

  Field member(const char* key) const {
    const Json& object = objectValue();
    const auto found = object.find(key);
    if (found == object.end()) {
      throw Refused((path_.empty() ? "" : path_ + ": ") + "no field \"" + key + "\"");
    }
    return Field(*found, childPath(key));
  }

  // The member `key`, absent where it is left out or null.
  std::optional<Field> optionalMember(const char* key) const {
    const Json& object = objectValue();
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
      return std::nullopt;
    }
    return Field(*found, childPath(key));
  }

  std::vector<Field> elements() const {
    if (!value_.is_array()) {
      refuse("should be a list");
    }
    std::vector<Field> items;
    std::size_t index = 0;
    for (const Json& item : value_) {
      items.emplace_back(item, path_ + "[" + std::to_string(index++) + "]");
    }
    return items;
  }

  std::string text() const {
    if (!value_.is_string()) {
      refuse("should be a text");
    }
    return value_.get<std::string>();
  }

  bool flag() const {
    if (!value_.is_boolean()) {
      refuse("should be true or false");
    }
    return value_.get<bool>();
  }

  double number() const {
    if (!value_.is_number()) {
      refuse("should be a number");
    }
    return value_.get<double>();
  }

  template <typename T>
  T whole() const {
    if (!value_.is_number_integer()) {
      refuse("should be a whole number");
    }
    if (value_.is_number_unsigned()) {
      const auto value = value_.get<std::uint64_t>();
      if (std::in_range<T>(value)) {
        return static_cast<T>(value);
      }
    } else {
      const auto value = value_.get<std::int64_t>();
      if (std::in_range<T>(value)) {
        return static_cast<T>(value);
      }
    }
    refuse(value_.dump() + " is out of range");
  }

 private:
  const Json& objectValue() const {
    if (!value_.is_object()) {
      refuse("should be an object");
    }
    return value_;
  }
  std::string childPath(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

  const Json& value_;
  std::string path_;
};

// The member `key` as a whole number, absent where it is left out or null.
template <typename T>
std::optional<T> optionalWhole(const Field& object, const char* key) {
  const auto field = object.optionalMember(key);
  return field ? std::optional<T>(field->whole<T>()) : std::nullopt;
}

// A whole number from `least` to `most`.
template <typename T>
T wholeWithin(const Field& field, T least, T most) {
  const T value = field.whole<T>();
  if (value < least || value > most) {
    field.refuse(std::to_string(value) + " is out of range (" + std::to_string(least) + " to " + std::to_string(most) + ")");
  }
  return value;
}

template <typename T>
std::optional<T> optionalWholeWithin(const Field& object, const char* key, T least, T most) {
  const auto field = object.optionalMember(key);
  return field ? std::optional<T>(wholeWithin<T>(*field, least, most)) : std::nullopt;
}

// A size in bytes that a machine can have, 1 or more.
std::optional<std::uint64_t> optionalSize(const Field& object, const char* key);

// The member `key` as a text or a number, absent where it is left out or null.
std::optional<std::string> optionalText(const Field& object, const char* key);
std::optional<double> optionalNumber(const Field& object, const char* key);

}  // namespace plimbench::results
