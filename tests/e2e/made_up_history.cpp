// Writes the dated recordings of one made-up machine whose level changes at a known recording:
// made_up_history FOLDER SEED COUNT STEP_AT STEP. Recording k (from 0) is FOLDER/hNN.json, from
// STEP_AT on STEP times as long (tests/support/made_up_results.hpp).
#include <cstdio>
#include <fstream>
#include <string>

#include "results/model/result_file.hpp"
#include "tests/support/made_up_results.hpp"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: made_up_history FOLDER SEED COUNT STEP_AT STEP\n");
    return 2;
  }
  const std::string folder = argv[1];
  const auto history = plimbench::test::madeUpHistory(std::stoull(argv[2]), std::stoul(argv[3]), std::stoul(argv[4]),
                                                      std::stod(argv[5]));
  for (std::size_t k = 0; k < history.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "h%02u.json", static_cast<unsigned>(k + 1));
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file << plimbench::results::writeResultFile(history[k]);
    if (!file) {
      std::fprintf(stderr, "made_up_history: cannot write %s/%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
