// The huge pages of the process on Windows: none, since the program asks for no large pages.
#include "tests/support/huge_page_memory.hpp"

namespace plimbench::measures {

std::optional<std::int64_t> anonHugePagesKiB() { return std::nullopt; }

std::optional<std::string> transparentHugePageMode() { return std::nullopt; }

}  // namespace plimbench::measures
