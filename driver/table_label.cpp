// The label that begins every line of the timing table.
#include "driver/table_label.hpp"

#include "platform/console.hpp"
#include "platform/table_layout.hpp"

namespace plimbench {

void writeLabel(platform::PLIM_console& console, std::int32_t order) {
  console.writeNumber(order, platform::orderWidth);
  console.write("x");
  console.writeNumber(order, platform::orderWidth);
  console.write(platform::columnBar);
}

}  // namespace plimbench
