/*
 * Translates errno values to codes and codes to messages by searching two constant tables from the
 * front. Both searches have a fallback, so a number without an entry still gives a usable code or
 * text.
 */
#include "runtime/io_error.h"

#include <cerrno>

namespace runtime {
namespace {

struct ErrnoCode {
  int error;
  int code;
};

// The one table from system errors to codes.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kFileNotFound},     {ENOTDIR, kInvalidFilename}, {ENAMETOOLONG, kInvalidFilename},
    {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles}, {EACCES, kFileAccessDenied},
    {EPERM, kFileAccessDenied},  {EISDIR, kFileAccessDenied},
};

struct CodeMessage {
  int code;
  const char* message;
};

constexpr CodeMessage kMessages[] = {
    {kFileNotFound, "File not found"},
    {kInvalidFilename, "Invalid filename"},
    {kTooManyOpenFiles, "Too many open files"},
    {kFileAccessDenied, "File access denied"},
    {kReadBeyondEndOfFile, "Read beyond end of file"},
    {kDiskFull, "Disk full"},
    {kInvalidNumericInput, "Invalid numeric input"},
};

}  // namespace

int IoCodeForErrno(int error) {
  for (const ErrnoCode& entry : kErrnoCodes) {
    if (entry.error == error) return entry.code;
  }
  // The base keeps raw errno values apart from the codes: an unlisted errno of 5 becomes 1005, not
  // kFileAccessDenied, and its message is "I/O error 1005".
  return kSystemErrorBase + error;
}

std::string IoMessage(int code) {
  for (const CodeMessage& entry : kMessages) {
    if (entry.code == code) return entry.message;
  }
  return "I/O error " + std::to_string(code);
}

}  // namespace runtime
