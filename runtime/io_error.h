// I/O failure codes: what a system error means to the user, as a code and a message.
#pragma once

#include <string>

namespace runtime {

// The codes that have a message of their own.
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kFileAccessDenied = 5;
inline constexpr int kReadBeyondEndOfFile = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kInvalidNumericInput = 106;

// Every system error without a code of its own is reported as this base plus its errno value,
// so it never collides with the codes above.
inline constexpr int kSystemErrorBase = 1000;

// Returns the code for a system error number (errno).
int IoCodeForErrno(int error);

// Returns the message for a code: "File not found", ..., or "I/O error N".
std::string IoMessage(int code);

}  // namespace runtime
