// Tests of the console operations: number fields, the answer read and the closing wait.
#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>

namespace plimbench::platform {
namespace {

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
    Console console(in, out);
    console.writeNumber(c.value, c.width);
    EXPECT_EQ(out.str(), c.text) << c.value << " in width " << c.width;
  }
}

TEST(Console, ReadIntegerKeepsTheTargetOnEveryFailure) {
  struct Case {
    const char* input;
    std::int32_t expected;
    bool failed;
    const char* leftUnread;
  };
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
    Console console(in, out);
    std::int32_t target = untouched;
    console.readInteger(target);
    EXPECT_EQ(target, c.expected);
    EXPECT_EQ(in.fail(), c.failed);
    if (!c.failed) {
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.leftUnread);
    }
  }
}

// Output that records when it is flushed.
class FlushCounter : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  int sync() override {
    ++flushes;
    return 0;
  }
};

TEST(Console, ReadIntegerFlushesThePromptBeforeReading) {
  FlushCounter screen;
  std::ostream out(&screen);
  std::istringstream in("1\n");
  Console console(in, out);
  console.write("prompt > ");
  EXPECT_EQ(screen.flushes, 0);
  std::int32_t target = 0;
  console.readInteger(target);
  EXPECT_EQ(screen.flushes, 1);
  EXPECT_EQ(target, 1);
}

TEST(Console, EndLineWritesALineFeedAndFlushes) {
  FlushCounter screen;
  std::ostream out(&screen);
  std::istringstream in;
  Console console(in, out);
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
  std::size_t taken() const { return next_; }

 protected:
  int_type underflow() override {
    if (next_ == typed_.size()) {
      askedForMore_ = true;
      return traits_type::eof();
    }
    return traits_type::to_int_type(typed_[next_]);
  }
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
    Console console(in, out);
    console.discard(2);
    EXPECT_EQ(keyboard.taken(), c.taken);
    EXPECT_EQ(keyboard.askedForMore(), c.waitsForMore);
  }
}

TEST(Console, DiscardReturnsAtOnceOnFailedInput) {
  Keyboard keyboard("ab");
  std::istream in(&keyboard);
  in.setstate(std::ios::failbit);
  std::ostringstream out;
  Console console(in, out);
  console.discard(2);
  EXPECT_EQ(keyboard.taken(), 0U);
  EXPECT_FALSE(keyboard.askedForMore());
}

}  // namespace
}  // namespace plimbench::platform
