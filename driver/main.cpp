// Entry point of plimbench: times determinant methods on random matrices of growing order.
#include "driver/program.hpp"
#include "platform/memory_ceiling.hpp"

int main() { return plimbench::runProgram(plimbench::platform::availableMemory()); }
