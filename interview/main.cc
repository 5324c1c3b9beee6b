// createst: the personality test that tells its user which creature they most resemble.
#include "interview/run_frame.h"
#include "runtime/program.h"

int main(int /*argc*/, char** argv) {
  return runtime::RunProgram(argv[0], interview::RunInterview);
}
