// Writes result files of made-up machines with known speeds, for the comparison of many machines:
// made_up_machines FOLDER COUNT [RUNS ORDERS]. Machine k (from 1) is named mNN and takes
// 1 + 0.1 * ((k - 1) * 7 mod 10) times the fastest's time: ten speeds 10% apart, COUNT / 10
// machines of each, their files in a shuffled order.
#include <cstdio>
#include <fstream>
#include <string>

#include "results/model/result_file.hpp"
#include "tests/support/made_up_results.hpp"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: made_up_machines FOLDER COUNT [RUNS ORDERS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int count = std::stoi(argv[2]);
  const int runs = argc == 5 ? std::stoi(argv[3]) : 10;
  const int orders = argc == 5 ? std::stoi(argv[4]) : 7;
  for (int k = 0; k < count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "m%02d", k + 1);
    const double speed = 1 + 0.1 * ((k * 7) % 10);
    std::ofstream file(folder + "/" + name + ".json", std::ios::binary);
    file << plimbench::results::writeResultFile(plimbench::test::madeUpResult(name, speed, runs, orders, k));
    if (!file) {
      std::fprintf(stderr, "made_up_machines: cannot write %s/%s.json\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
