// CSV fields that a spreadsheet cannot take for a formula or a line of their own.
#include "results/formats/csv_field.hpp"

namespace plimbench::results {

std::string csvField(std::string_view text) {
  std::string field;
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) field += '\'';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    field += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  if (field.find_first_of(",\"") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace plimbench::results
