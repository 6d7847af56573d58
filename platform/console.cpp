// Console streams of the benchmark.
#include "platform/console.hpp"

#include <array>
#include <charconv>
#include <istream>
#include <ostream>

namespace plimbench::platform {

void Console::write(std::string_view text) { out_.write(text.data(), std::ssize(text)); }

void Console::writeNumber(std::int32_t value, int width) {
  // to_chars rather than the stream's own formatting: no locale, no sticky stream flags.
  std::array<char, 16> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  const auto length = static_cast<int>(result.ptr - digits.data());
  for (int pad = length; pad < width; ++pad) out_.put(' ');
  out_.write(digits.data(), length);
}

void Console::endLine() {
  out_.put('\n');
  out_.flush();
}

void Console::readInteger(std::int32_t& target) {
  out_.flush();
  // The stream stores INT_MAX or INT_MIN on overflow and 0 on other failures; a failed read
  // must leave the target as it was, so read into a temporary.
  std::int32_t answer = 0;
  if (in_ >> answer) target = answer;
}

void Console::discard(int count) {
  // istream::ignore(n) peeks at the character after the n-th, which at a console blocks for
  // one more key; get() takes exactly one character per call.
  for (int taken = 0; taken < count; ++taken) {
    if (in_.get() == std::istream::traits_type::eof()) return;
  }
}

void Console::finish() { out_.flush(); }

}  // namespace plimbench::platform
