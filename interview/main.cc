// createst: the personality test that tells its user which creature they most resemble.
#include <cstdlib>

#include "interview/run_frame.h"
#include "runtime/program.h"

int main(int /*argc*/, char** argv) {
  int status = runtime::RunProgram(argv[0], interview::RunInterview);
  // Everything is written by now (the console writes straight to its descriptors), so the run
  // ends at once: the tables' destructors would only give memory back to a process that ends.
  std::_Exit(status);
}
