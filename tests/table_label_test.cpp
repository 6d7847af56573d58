// Tests of the table line's label: two places at least for each order, widening beyond them.
#include "driver/table_label.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/console.hpp"

namespace plimbench {
namespace {

TEST(TableLabel, OrdersTakeAtLeastTwoPlaces) {
  struct Case {
    std::int32_t order;
    const char* label;
  };
  for (const Case c : {Case{2, " 2x 2 | "}, Case{9, " 9x 9 | "}, Case{22, "22x22 | "},
                       Case{100, "100x100 | "}, Case{12345, "12345x12345 | "}}) {
    std::istringstream in;
    std::ostringstream out;
    platform::PLIM_console console(in, out);
    writeLabel(console, c.order);
    EXPECT_EQ(out.str(), c.label) << "order " << c.order;
  }
}

}  // namespace
}  // namespace plimbench
