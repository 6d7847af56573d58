// Tests of finding the build facts in a program's bytes: the facts among other bytes as a
// linker leaves them, and every way a text can fail to be facts.
#include "results/model/build_facts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace plimbench::results {
namespace {

using namespace std::string_literals;

// Checks the search for build facts on byte strings made in memory, then on files. The text below
// is the one accepted set of facts: program() wraps it in other bytes, and the tests either
// compare the parsed fields with it or alter a copy and expect Refused with a telling message. A
// line changed here must therefore also change in the substitutions and expectations that quote
// it.
const std::string wholeFacts =
    "version=0.1.0\ncompiler=GNU 12.2.0\noptimisation=Release: -O2 -DNDEBUG\n"
    "hardening=-fPIE -fstack-protector-strong -pie\ntarget=Linux x86_64\nfirst_order=10\n"
    "methods=plim,laplace\nallocator=platform\nhuge_pages=on\n";

// Facts as they sit in a program: code and other data before and after, the text ended by a NUL.
std::string program(const std::string& facts) {
  // The s suffix keeps the embedded NULs, where a plain char pointer would end at the first one.
  // "\x7f" stands in a literal of its own because E is a hex digit and would join the escape.
  return "\x7f" "ELF\x02\x01\x01\0\0\0code and data\0\xff\xfe"s + std::string(buildFactsMarker) + facts +
         "\0more data\0"s;
}

TEST(FindBuildFacts, ReadsEveryFactAmongTheProgramsBytes) {
  const Build build = findBuildFacts(program(wholeFacts));
  EXPECT_EQ(build.version, "0.1.0");
  EXPECT_EQ(build.compiler, "GNU 12.2.0");
  EXPECT_EQ(build.optimisation, "Release: -O2 -DNDEBUG");
  EXPECT_EQ(build.hardening, "-fPIE -fstack-protector-strong -pie");
  EXPECT_EQ(build.target, "Linux x86_64");
  EXPECT_EQ(build.firstOrder, 10);
  EXPECT_EQ(build.methods, (std::vector<std::string>{"plim", "laplace"}));
  EXPECT_EQ(build.allocator, "platform");
  EXPECT_TRUE(build.hugePages);
}

TEST(FindBuildFacts, TakesNoMethodsAndIgnoresFactsItDoesNotKnow) {
  std::string facts = wholeFacts;
  // The count 20 is the length of "methods=plim,laplace", so the line end stays and the value
  // becomes empty.
  facts.replace(facts.find("methods=plim,laplace"), 20, "methods=");
  facts += "linker=GNU ld 2.40\n";
  const Build build = findBuildFacts(program(facts));
  EXPECT_TRUE(build.methods.empty());
  // huge_pages is the last line, so cutting three characters removes "on" and its line end, and
  // "off" takes their place.
  EXPECT_FALSE(findBuildFacts(program(wholeFacts.substr(0, wholeFacts.size() - 3) + "off\n")).hugePages);
}

TEST(FindBuildFacts, RefusesWhatIsNoFactsText) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // The text to replace must occur in wholeFacts: otherwise find gives npos and replace throws
  // std::out_of_range, which is no Refused.
  const auto replaced = [](std::string_view from, std::string_view to) {
    std::string facts = wholeFacts;
    facts.replace(facts.find(from), from.size(), to);
    return program(facts);
  };
  // An empty item between two commas is refused as method '', although a wholly empty list is
  // accepted in the test above.
  const Case cases[] = {
      {"no marker", "\x7f" "ELF\0\0plimbench\0version=0.1.0\n\0"s, "carries no build facts"},
      {"an empty file", "", "carries no build facts"},
      {"the marker without its line end", "PLIMBENCH-BUILD-FACTS/1" + wholeFacts + "\0"s, "carries no build facts"},
      {"a later format's marker", "PLIMBENCH-BUILD-FACTS/2\n" + wholeFacts + "\0"s, "carries no build facts"},
      {"two texts", program(wholeFacts) + program(wholeFacts), "twice"},
      {"no NUL after the facts", std::string(buildFactsMarker) + wholeFacts, "no end"},
      {"a last line without its end", program(wholeFacts + "allocator"), "within a line"},
      {"a line without =", program("version 0.1.0\n" + wholeFacts), "no key=value"},
      {"a fact missing", replaced("target=Linux x86_64\n", ""), "lack 'target'"},
      {"first order not a number", replaced("first_order=10", "first_order=ten"), "first_order 'ten'"},
      {"first order too small", replaced("first_order=10", "first_order=1"), "first_order '1'"},
      {"first order with a sign", replaced("first_order=10", "first_order=+10"), "first_order '+10'"},
      {"an unknown method", replaced("methods=plim,laplace", "methods=plim,gauss"), "unknown method 'gauss'"},
      {"an empty method", replaced("methods=plim,laplace", "methods=plim,,laplace"), "unknown method ''"},
      {"an unknown allocator", replaced("allocator=platform", "allocator=arena"), "unknown allocator 'arena'"},
      {"huge pages neither on nor off", replaced("huge_pages=on", "huge_pages=yes"), "huge_pages 'yes'"},
  };
  for (const Case& entry : cases) {
    try {
      // Only the exception matters here, so the result is dropped. ADD_FAILURE does not leave the
      // test, so the remaining entries still run.
      static_cast<void>(findBuildFacts(entry.bytes));
      ADD_FAILURE() << entry.name << ": accepted";
    } catch (const Refused& refused) {
      // Looks for a part of the message, so the words around it may change freely.
      EXPECT_NE(std::string_view(refused.what()).find(entry.says), std::string_view::npos)
          << entry.name << ": " << refused.what();
    }
  }
}

TEST(ReadBuildFacts, NamesTheFileItRefuses) {
  try {
    static_cast<void>(readBuildFacts(PLIMBENCH_TEST_FIXTURES "/saved_runs/one_method.txt"));
    ADD_FAILURE() << "a saved run accepted as a program";
  } catch (const Refused& refused) {
    // File name and reason are sought as one string, which also fixes that the name stands
    // directly before the reason.
    EXPECT_NE(std::string_view(refused.what()).find("one_method.txt: it carries no build facts"), std::string_view::npos)
        << refused.what();
  }
  try {
    static_cast<void>(readBuildFacts(PLIMBENCH_TEST_FIXTURES "/no/such/program"));
    ADD_FAILURE() << "a missing file accepted";
  } catch (const Refused& refused) {
    EXPECT_NE(std::string_view(refused.what()).find("/no/such/program: cannot be read"), std::string_view::npos)
        << refused.what();
  }
}

}  // namespace
}  // namespace plimbench::results
