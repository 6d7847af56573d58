// Console streams of the benchmark: the handful of operations the dialogue and the table need.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <system_error>

namespace plimbench::platform {

// Formatted output and input over a pair of streams; std::cin/std::cout in the program,
// string streams in tests. Output that fails does not stop anything: the first failure is kept
// for `outputError` and every later output is dropped. Memory running out inside a read is passed
// on as std::bad_alloc rather than turned into a failed read (the input stream gets badbit among
// its exceptions); a read that fails for any other reason, a read error of the system among
// them, is a failed read like unreadable text.
class PLIM_console {
 public:
  // Reports go to standard error.
  PLIM_console(std::istream& in, std::ostream& out);
  PLIM_console(std::istream& in, std::ostream& out, std::ostream& reports);

  void write(std::string_view text);
  // Right-aligned with blank fill in a field of at least `width` characters; a longer number
  // widens the field and is never cut.
  void writeNumber(std::int32_t value, int width);
  // Line feed, then flush.
  void endLine();

  // Flushes output, then reads one decimal integer (leading white space and line ends are
  // skipped). When no number can be read, or it does not fit in 32 bits, `target` keeps its
  // value and the input stream stays failed.
  void readInteger(std::int32_t& target);

  // Takes at most `count` characters and never looks at the one after them, so that at a
  // console it returns as soon as the last wanted key arrives. Returns at once when input is
  // already at its end or failed.
  void discard(int count);

  // Writes out whatever output is still buffered.
  void finish();

  // The first write or flush of output that failed (reading input flushes output too), with
  // the reason the system gave at that moment; an I/O error when the stream gave none. Empty
  // while all output has gone through.
  std::error_code outputError() const { return outputError_; }

  // Writes `text` and a line feed to the report stream at once.
  void report(std::string_view text);

 private:
  // Called after every operation that may have written output, with errno cleared before it.
  void noteOutputFailure();

  std::istream& in_;
  std::ostream& out_;
  std::ostream& reports_;
  std::error_code outputError_;
};

}  // namespace plimbench::platform
