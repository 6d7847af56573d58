// Tests of the console operations: number fields, the answer read and the closing wait.
#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <ios>
#include <cstdint>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <system_error>

#include "tests/support/full_device.hpp"

namespace plimbench::platform {
namespace {

// The width is a minimum, never a limit: -800 in width 9 gets five leading spaces, while the ten
// digits of 1234567890 come out whole in the same width. The lowest 32-bit value is included
// because its magnitude has no positive counterpart in that type.
TEST(Console, NumbersAreRightAlignedInMinimumWidthFields) {
  struct Case {
    std::int32_t value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {5, 2, " 5"},
      {22, 2, "22"},
      {100, 2, "100"},
      {172, 9, "      172"},
      {-800, 9, "     -800"},
      {1234567890, 9, "1234567890"},
      {std::numeric_limits<std::int32_t>::min(), 9, "-2147483648"},
  };
  for (const Case& c : cases) {
    std::istringstream in;
    std::ostringstream out;
    PLIM_console console(in, out);
    console.writeNumber(c.value, c.width);
    EXPECT_EQ(out.str(), c.text) << c.value << " in width " << c.width;
  }
}

// Leading blanks and empty lines are skipped, and reading stops at the first character that cannot
// belong to the number: "+7 words\n" gives 7 and leaves " words\n" for the next read. A value just
// past the range, such as 2147483648, counts as a failure and is not clamped.
TEST(Console, ReadIntegerKeepsTheTargetOnEveryFailure) {
  struct Case {
    const char* input;
    std::int32_t expected;
    bool failed;
    // Compared only where the read succeeds; the empty text in the failing rows is a filler and
    // claims nothing about what they consumed.
    const char* leftUnread;
  };
  // Differs from what a standard extraction may store when it fails, zero for text that is no
  // number and the nearest limit for one out of range, so either leaking into the target would
  // show.
  constexpr std::int32_t untouched = 123;
  const Case cases[] = {
      {"5\n", 5, false, "\n"},
      {"\n\n  -3\n", -3, false, "\n"},
      {"+7 words\n", 7, false, " words\n"},
      {"-2147483648\n", std::numeric_limits<std::int32_t>::min(), false, "\n"},
      {"2147483648\n", untouched, true, ""},
      {"99999999999\n", untouched, true, ""},
      {"-99999999999\n", untouched, true, ""},
      {"abc\n", untouched, true, ""},
      {"", untouched, true, ""},
      {"\n\n", untouched, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("input \"") + c.input + "\"");
    std::istringstream in(c.input);
    std::ostringstream out;
    PLIM_console console(in, out);
    std::int32_t target = untouched;
    console.readInteger(target);
    EXPECT_EQ(target, c.expected);
    EXPECT_EQ(in.fail(), c.failed);
    if (!c.failed) {
      // Iterates over the stream's buffer directly, so whitespace counts as left over instead of
      // being skipped.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.leftUnread);
    }
  }
}

// Output that records when it is flushed.
class FlushCounter : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  // Flushing an ostream ends up here through pubsync. Returning 0 reports success, so counting
  // leaves the stream in a good state.
  int sync() override {
    ++flushes;
    return 0;
  }
};

TEST(Console, ReadIntegerFlushesThePromptBeforeReading) {
  FlushCounter screen;
  std::ostream out(&screen);
  std::istringstream in("1\n");
  PLIM_console console(in, out);
  console.write("prompt > ");
  // Writing alone must not flush; otherwise the single flush counted after the read could not be
  // put down to readInteger. The input stream is not tied to the output here, so the flush does
  // not come from a tie either.
  EXPECT_EQ(screen.flushes, 0);
  std::int32_t target = 0;
  console.readInteger(target);
  EXPECT_EQ(screen.flushes, 1);
  EXPECT_EQ(target, 1);
}

// The line feed has to be in the buffer before the flush, or the end of the line would stay
// behind.
TEST(Console, EndLineWritesALineFeedAndFlushes) {
  FlushCounter screen;
  std::ostream out(&screen);
  std::istringstream in;
  PLIM_console console(in, out);
  console.write("22x22 | ");
  console.endLine();
  EXPECT_EQ(screen.str(), "22x22 | \n");
  EXPECT_EQ(screen.flushes, 1);
}

// A keyboard: hands out the keys typed so far one at a time and records an attempt to read
// past them, which at a real console would block until another key is pressed.
class Keyboard : public std::streambuf {
 public:
  explicit Keyboard(std::string typed) : typed_(std::move(typed)) {}
  bool askedForMore() const { return askedForMore_; }
  // The position of the next key is also the number of keys consumed, since it moves only when a
  // key is handed out.
  std::size_t taken() const { return next_; }

 protected:
  // Looks at the next key without consuming it. No get area is ever set up, so each peek comes
  // here and even peeking past the typed keys is recorded, as that would block at a real console
  // too.
  int_type underflow() override {
    if (next_ == typed_.size()) {
      askedForMore_ = true;
      return traits_type::eof();
    }
    return traits_type::to_int_type(typed_[next_]);
  }
  // Must be overridden along with underflow: the inherited version advances the get area's
  // pointer, and there is none here. The position stays put at the end of input, so it never
  // passes the number of typed keys.
  int_type uflow() override {
    const int_type c = underflow();
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++next_;
    return c;
  }

 private:
  std::string typed_;
  std::size_t next_ = 0;
  bool askedForMore_ = false;
};

// Keys are counted as plain characters, with no special role for blanks or line ends: from "
// x\nrest" the space and the x are taken and the line feed stays. With only "\n" typed, one key is
// taken and the attempt at the second is what sets the flag.
TEST(Console, DiscardTakesAtMostTwoKeysWithoutWaitingForAThird) {
  struct Case {
    const char* typed;
    std::size_t taken;
    bool waitsForMore;
  };
  const Case cases[] = {
      {"\n\n", 2, false},      // Enter left after the answer, then Enter once more
      {" x\nrest", 2, false},  // answer followed by more text on its line
      {"\n", 1, true},         // still waiting for the second key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    Keyboard keyboard(c.typed);
    std::istream in(&keyboard);
    std::ostringstream out;
    PLIM_console console(in, out);
    console.discard(2);
    EXPECT_EQ(keyboard.taken(), c.taken);
    EXPECT_EQ(keyboard.askedForMore(), c.waitsForMore);
  }
}

TEST(Console, DiscardReturnsAtOnceOnFailedInput) {
  Keyboard keyboard("ab");
  std::istream in(&keyboard);
  // Two keys are ready, so taking none can only be due to the failed state and not to a lack of
  // input.
  in.setstate(std::ios::failbit);
  std::ostringstream out;
  PLIM_console console(in, out);
  console.discard(2);
  EXPECT_EQ(keyboard.taken(), 0U);
  EXPECT_FALSE(keyboard.askedForMore());
}

// Input whose reading runs out of memory, as a C++ library that allocates inside the extraction
// of a number may.
class ExhaustedInput : public std::streambuf {
 protected:
  int_type underflow() override { throw std::bad_alloc(); }
};

TEST(Console, MemoryRunningOutWhileReadingIsPassedOn) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*read)(PLIM_console&);
  };
  const Case cases[] = {
      {"the answer",
       [](PLIM_console& console) {
         std::int32_t answer = 0;
         console.readInteger(answer);
       }},
      {"the closing wait", [](PLIM_console& console) { console.discard(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExhaustedInput exhausted;
    std::istream in(&exhausted);
    std::ostringstream out;
    PLIM_console console(in, out);
    // Standard stream reads catch what their buffer throws and merely set badbit unless the
    // exception mask asks for more. Lack of memory must not end up looking like a bad answer, so
    // it has to come out of both operations.
    EXPECT_THROW(c.read(console), std::bad_alloc);
  }
}

// Input whose reading fails: as the C++ library's file buffer reports a read error (a
// directory, or a descriptor open for writing only), as a buffer that throws anything else, or
// as one that reports the end of input while its read failed (the C library's buffer).
class FailingInput : public std::streambuf {
 public:
  enum class Way { libraryReadError, otherException, endOfInput };
  explicit FailingInput(Way way) : way_(way) {}
  int reads() const { return reads_; }

 protected:
  int_type underflow() override {
    // Counted before the switch, so that a read that ends in an exception is counted as well.
    ++reads_;
    switch (way_) {
      case Way::libraryReadError:
        throw std::ios_base::failure("basic_filebuf::underflow error reading the file",
                                     std::error_code(EISDIR, std::generic_category()));
      case Way::otherException:
        throw std::runtime_error("device gone");
      case Way::endOfInput:
        break;
    }
    return traits_type::eof();
  }

 private:
  Way way_;
  int reads_ = 0;
};

// The counterpart of the out-of-memory test: whatever else goes wrong in the buffer, thrown or
// reported as the end of input, becomes stream state and leaves output usable.
TEST(Console, AFailedReadIsAFailedAnswerAndEndsTheClosingWait) {
  struct Case {
    const char* name;
    FailingInput::Way way;
  };
  const Case cases[] = {
      {"a read error as the library's file buffer reports it", FailingInput::Way::libraryReadError},
      {"a buffer that throws something else", FailingInput::Way::otherException},
      {"a buffer that reports the end of input", FailingInput::Way::endOfInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailingInput failing(c.way);
    std::istream in(&failing);
    std::ostringstream out;
    PLIM_console console(in, out);
    console.write("> ");
    std::int32_t answer = 0;
    EXPECT_NO_THROW(console.readInteger(answer));
    EXPECT_EQ(answer, 0) << "the answer of a failed read";
    // True for badbit as well as failbit, so the same check covers buffers that throw and the one
    // that reports the end of input.
    EXPECT_TRUE(in.fail());
    // The closing wait asks no more of a stream that has failed, and throws nothing either.
    const int readsBefore = failing.reads();
    EXPECT_NO_THROW(console.discard(2));
    EXPECT_EQ(failing.reads(), readsBefore);
    console.write("rest");
    console.finish();
    EXPECT_EQ(out.str(), "> rest") << "output goes on after the failed read";
    EXPECT_FALSE(console.outputError());

    // The closing wait's own read failing, after an answer that was read.
    FailingInput failingLater(c.way);
    // A new stream is needed because the first has already failed, and discard would return
    // without reaching the buffer. Two keys are asked for, yet one read is expected, which shows
    // that the loop does not try again.
    std::istream laterIn(&failingLater);
    PLIM_console laterConsole(laterIn, out);
    EXPECT_NO_THROW(laterConsole.discard(2));
    EXPECT_EQ(failingLater.reads(), 1) << "the wait ends at the failed read";
  }
}

// The device is created with 16, so the 8 characters of "22x22 | " wait in its buffer while the 28
// of the heading and the 40 of the padded number do not fit. That separates failures found during
// a write from those found only by a flush.
TEST(Console, KeepsTheFirstOutputFailureWithTheSystemsReason) {
  struct Case {
    const char* name;
    int deviceReason;
    void (*run)(PLIM_console&);
    // A default-constructed code means no error, as expected when the flush has nothing to
    // deliver.
    std::error_code expected;
  };
  const std::error_code noSpace(ENOSPC, std::generic_category());
  const Case cases[] = {
      {"text waits in the buffer until the line end's flush fails", ENOSPC,
       [](PLIM_console& console) {
         console.write("22x22 | ");
         EXPECT_FALSE(console.outputError()) << "failed before anything reached the device";
         console.endLine();
       },
       noSpace},
      {"a write that overflows the buffer fails at once", ENOSPC,
       [](PLIM_console& console) { console.write("      |    PLIM   |  Laplace"); }, noSpace},
      {"a number that overflows the buffer fails at once", ENOSPC,
       [](PLIM_console& console) { console.writeNumber(1, 40); }, noSpace},
      {"the prompt's flush before the read", ENOSPC,
       [](PLIM_console& console) {
         console.write("> ");
         std::int32_t answer = 0;
         console.readInteger(answer);
       },
       noSpace},
      {"the last flush", ENOSPC,
       [](PLIM_console& console) {
         console.write("x");
         console.finish();
       },
       noSpace},
      {"later output keeps the first reason", ENOSPC,
       [](PLIM_console& console) {
         console.write("x");
         console.endLine();
         console.write("y");
         console.endLine();
         console.finish();
       },
       noSpace},
      {"no system reason: an I/O error, not whatever errno held before", 0,
       [](PLIM_console& console) {
         console.write("x");
         // Set after the write and just before the failing flush, so a stale value is in place at
         // the moment the reason is determined. The device supplies none of its own here, and
         // EBADF must not be taken for it.
         errno = EBADF;
         console.endLine();
       },
       std::make_error_code(std::errc::io_error)},
      {"a flush with nothing buffered, after a stale errno", ENOSPC,
       [](PLIM_console& console) {
         // A leftover errno is no evidence of failure by itself: the empty buffer flushes
         // successfully, so no error may be kept.
         errno = EBADF;
         console.finish();
       },
       std::error_code{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FullDevice device(16, c.deviceReason);
    std::ostream out(&device);
    // Holds a valid answer, so in the case that reads one the prompt's flush is the only thing
    // that can fail.
    std::istringstream in("1\n");
    std::ostringstream reports;
    PLIM_console console(in, out, reports);
    c.run(console);
    EXPECT_EQ(console.outputError(), c.expected);
    EXPECT_EQ(reports.str(), "") << "the console reports nothing by itself";
  }
}

TEST(Console, OutputLostThroughTheTieIsNoticedByTheRead) {
  // std::cin flushes std::cout before every read; the closing wait can be the first to find
  // that the buffered head cannot be written.
  testing::FullDevice device(64, ENOSPC);
  std::ostream out(&device);
  std::istringstream in("\n\n");
  // The tie makes the input stream flush the output before it reads. The 4 characters of "head"
  // fit easily in the 64 given to the device, so the write succeeds and the loss comes to light
  // only inside discard.
  in.tie(&out);
  std::ostringstream reports;
  PLIM_console console(in, out, reports);
  console.write("head");
  console.discard(2);
  // Two keys are there to be read, but the device is tried just once.
  EXPECT_EQ(device.refusals(), 1);
  EXPECT_EQ(console.outputError(), std::error_code(ENOSPC, std::generic_category()));
}

// The line feed is added by report itself. A report is not output: it leaves the output stream
// empty and does not count as an output failure.
TEST(Console, ReportWritesOneLineToTheReportStreamOnly) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream reports;
  PLIM_console console(in, out, reports);
  console.report("plimbench: something");
  EXPECT_EQ(reports.str(), "plimbench: something\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(console.outputError());
}

}  // namespace
}  // namespace plimbench::platform
