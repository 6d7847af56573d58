// Numbers as a reader takes them in, said the same way by every room and format: lists of orders
// and of runs, and sizes in bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plimbench::results {

// The orders as a reader takes them in: "22", "22, 24", "10 to 14, 16". Stretches of three or
// more consecutive orders are joined by "to"; the orders are taken in the order given.
std::string ordersText(const std::vector<std::int32_t>& orders);

// The same with its noun: "order 22", "orders 22 to 24".
std::string ordersWords(const std::vector<std::int32_t>& orders);

// Numbers as a sentence lists them, sorted and each once: "3", "3 and 5", "1, 3 and 5",
// "3 to 7 and 9", with the same stretches as ordersText.
std::string numbersText(std::vector<std::int32_t> numbers);

// `value` as the printf `pattern` of one double says it ("%.2f"): how the rooms print a figure.
std::string printed(const char* pattern, double value);

// A median in milliseconds, without its unit: whole, or with the half of an even count's middle
// pair ("1067", "1067.5"), wherever one is printed.
std::string milliseconds(double value);

// `value` with `decimals` places: "1.25".
std::string withDecimals(double value, int decimals);

// The decimals a ratio prints with: `fewest`, or more where an end of its interval (`low` and
// `high`) that is not 1 would print as 1, so that an interval that excludes 1 (a clear difference)
// never reads 1.00..1.00 and one that holds it shows on which side each end lies. Times are whole
// milliseconds, so 9 decimals always tell an end from 1.
int ratioDecimals(double low, double high, int fewest);

// "1 run", "3 runs".
std::string plural(std::size_t count, const char* one, const char* many);

// "1 copy", "2 copies".
std::string copiesWords(std::size_t copies);

// A size in the largest binary unit it reaches, whole where it is a whole number of that unit and
// with one decimal otherwise: "1000 bytes", "64 KiB", "211.4 MiB", "1.5 GiB", "24 GiB".
std::string sizeText(std::uint64_t bytes);

}  // namespace plimbench::results
