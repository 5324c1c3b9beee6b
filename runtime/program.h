// The program frame: what surrounds the program's own code from start to exit.
#pragma once

#include <string_view>

namespace runtime {

// Runs body as the whole program and returns the exit status. Binds the console to the
// standard streams (flushing every statement when standard output is a terminal), makes a
// write to a closed pipe fail like any other write instead of killing the process, flushes
// the console at the end, and turns a failure raised anywhere (including that last flush) into
// its report on standard output and exit status 1. module is the name the report gives for
// the program: the file name of argv0 without its directory.
int RunProgram(const char* argv0, int (*body)());

// Runs body with the console already attached, as RunProgram does after its setup: the status
// body returns, or 1 after writing the report of a failure. Used by RunProgram and by
// in-process drivers that bind the console themselves.
int RunAttached(std::string_view module, int (*body)());

// The file name of path without its directory.
std::string_view BaseName(std::string_view path);

}  // namespace runtime
