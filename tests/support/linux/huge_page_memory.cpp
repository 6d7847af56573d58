// The huge pages of the process on Linux.
#include "tests/support/huge_page_memory.hpp"

#include <fstream>
#include <string_view>

namespace plimbench::measures {

std::optional<std::int64_t> anonHugePagesKiB() {
  constexpr std::string_view key = "AnonHugePages:";
  // The sum over every mapping, in one short file (Linux 4.14 and later).
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.starts_with(key)) return std::stoll(line.substr(key.size()));
  }
  return std::nullopt;
}

std::optional<std::string> transparentHugePageMode() {
  // All modes on one line, the one in force in brackets: "always [madvise] never".
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  if (!std::getline(enabled, line)) return std::nullopt;
  const std::size_t open = line.find('[');
  const std::size_t close = line.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

}  // namespace plimbench::measures
