/*
 * Asks stat about the path; a call that fails for whatever reason counts as no folder.
 */
#include "runtime/folder.h"

#include <sys/stat.h>

namespace runtime {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace runtime
