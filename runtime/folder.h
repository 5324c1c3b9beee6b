// What is at a path in the file system.
#pragma once

#include <string>

namespace runtime {

// Whether path names an existing folder (following symbolic links).
bool IsFolder(const std::string& path);

}  // namespace runtime
