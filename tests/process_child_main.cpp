// A program for the tests of starting programs: what it does is named by its first argument.
//   echo STATUS       copies standard input to standard output, says so on standard error, and
//                     ends with STATUS
//   arguments ...     writes each further argument on a line of its own, between < and >
//   flood BYTES       writes BYTES to standard output and to standard error before it reads its
//                     input, then says how much input it read
//   allocate MIB      takes and touches MIB mebibytes; ends with 3 when it cannot, as plimbench
//                     does, and 0 when it can
//   abort             ends by abort()
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  const std::string what = argv[1];
  if (what == "echo" && argc == 3) {
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cout << input << std::flush;
    std::cerr << "read " << input.size() << " bytes\n";
    return std::atoi(argv[2]);
  }
  if (what == "arguments") {
    for (int index = 2; index < argc; ++index) std::cout << '<' << argv[index] << ">\n";
    return 0;
  }
  if (what == "flood" && argc == 3) {
    const std::string bytes(std::strtoul(argv[2], nullptr, 10), 'x');
    std::cout << bytes << std::flush;
    std::cerr << bytes << std::flush;
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cout << "\nread " << input.size() << " bytes\n";
    return 0;
  }
  if (what == "allocate" && argc == 3) {
    const std::size_t bytes = std::strtoul(argv[2], nullptr, 10) << 20U;
    try {
      std::vector<char> block(bytes, 1);
      std::cout << "took " << block.size() << " bytes\n";
      return 0;
    } catch (const std::bad_alloc&) {
      std::cerr << "Abnormal program termination\n";
      return 3;
    }
  }
  if (what == "abort") std::abort();
  return 64;
}
