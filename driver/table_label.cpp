// The label that begins every line of the timing table.
#include "driver/table_label.hpp"

#include "platform/console.hpp"

namespace plimbench {
namespace {

constexpr int orderWidth = 2;

}  // namespace

void writeLabel(platform::PLIM_console& console, std::int32_t order) {
  console.writeNumber(order, orderWidth);
  console.write("x");
  console.writeNumber(order, orderWidth);
  console.write(" | ");
}

}  // namespace plimbench
