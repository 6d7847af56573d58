// The program with the memo tree's huge pages forced on in every pass, in place of its own choice:
// for recordings that set the program's choice beside huge pages always (forced on) and never
// (plimbench-record --huge-pages off). The dialogue, the table and the build facts are the
// program's own.
#include "driver/program.hpp"
#include "platform/memory_ceiling.hpp"
#include "solvers/plim_tree.hpp"

int main() {
  plimbench::treeHugePageChoice().force(true);
  return plimbench::runProgram(plimbench::platform::availableMemory());
}
