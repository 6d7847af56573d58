// Console streams of the benchmark.
#include "platform/console.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <iostream>
#include <new>

namespace plimbench::platform {
namespace {

// Runs a read, passing memory running out inside it on as a fresh std::bad_alloc. The stream
// catches the original and rethrows it; when a rethrown exception finds no handler, MinGW's
// unwinder ends the process through abort(), past the abnormal end. Any other exception is a
// read that failed (the library's file buffer throws one for a read error, such as reading a
// directory or a descriptor open for writing only): the stream has badbit set by then, which
// is all a failed read needs.
template <typename Read>
void passOnExhaustion(Read read) {
  try {
    read();
  } catch (const std::bad_alloc&) {
    throw std::bad_alloc();
  } catch (...) {
  }
}

}  // namespace

PLIM_console::PLIM_console(std::istream& in, std::ostream& out) : PLIM_console(in, out, std::cerr) {}

PLIM_console::PLIM_console(std::istream& in, std::ostream& out, std::ostream& reports)
    : in_(in), out_(out), reports_(reports) {
  // Some C++ libraries (MinGW's among them) allocate on the first extraction of a number; memory
  // running out there must end the program like anywhere else, not pass for an unreadable answer.
  in_.exceptions(in_.exceptions() | std::ios::badbit);
}

// Each output operation clears errno first, so that the reason kept for a failure is the one
// the failing write or flush left, never one left over from earlier.

void PLIM_console::write(std::string_view text) {
  errno = 0;
  out_.write(text.data(), std::ssize(text));
  noteOutputFailure();
}

void PLIM_console::writeNumber(std::int32_t value, int width) {
  // to_chars rather than the stream's own formatting: no locale, no sticky stream flags.
  std::array<char, 16> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  const auto length = static_cast<int>(result.ptr - digits.data());
  errno = 0;
  for (int pad = length; pad < width; ++pad) out_.put(' ');
  out_.write(digits.data(), length);
  noteOutputFailure();
}

void PLIM_console::endLine() {
  errno = 0;
  out_.put('\n');
  out_.flush();
  noteOutputFailure();
}

void PLIM_console::readInteger(std::int32_t& target) {
  errno = 0;
  out_.flush();
  noteOutputFailure();
  // The stream stores INT_MAX or INT_MIN on overflow and 0 on other failures; a failed read
  // must leave the target as it was, so read into a temporary.
  std::int32_t answer = 0;
  passOnExhaustion([&] {
    if (in_ >> answer) target = answer;
  });
}

void PLIM_console::discard(int count) {
  // A tied output stream is flushed by the first read; a failure there counts as well.
  errno = 0;
  // istream::ignore(n) peeks at the character after the n-th, which at a console blocks for
  // one more key; get() takes exactly one character per call.
  passOnExhaustion([&] {
    for (int taken = 0; taken < count; ++taken) {
      if (in_.get() == std::istream::traits_type::eof()) break;
    }
  });
  noteOutputFailure();
}

void PLIM_console::finish() {
  errno = 0;
  out_.flush();
  noteOutputFailure();
}

void PLIM_console::report(std::string_view text) {
  reports_.write(text.data(), std::ssize(text));
  reports_.put('\n');
  reports_.flush();
}

void PLIM_console::noteOutputFailure() {
  if (outputError_ || !out_.fail()) return;
  const int reason = errno;
  outputError_ = reason != 0 ? std::error_code(reason, std::generic_category())
                             : std::make_error_code(std::errc::io_error);
}

}  // namespace plimbench::platform
