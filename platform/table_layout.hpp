// The timing table's layout, in one place for the program that writes it and the results library
// that reads it back: the reader must follow the writer to the byte.
#pragma once

#include <string_view>

namespace plimbench::platform {

// The head and the rule under it, each a line of its own after an empty line.
inline constexpr std::string_view tableHead = "      |    PLIM   |  Laplace";
inline constexpr std::string_view tableRule = "------+-----------+----------";
// A line: the order label ("22x22 | ", each order in at least orderWidth places), the PLIM cell
// and columnBar (or plimCellOff in their place once PLIM is dropped), then the Laplace cell, if
// any. Cells are right-aligned in at least cellWidth places.
inline constexpr std::string_view columnBar = " | ";
inline constexpr std::string_view plimCellOff = "          | ";
inline constexpr int orderWidth = 2;
inline constexpr int cellWidth = 9;

}  // namespace plimbench::platform
