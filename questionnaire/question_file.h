// The question file loader.
//
// The question file is a stream of tokens (token_reader.h) read as statements:
//   ? TEXT         a question;
//   : TEXT, - TEXT an answer option of the latest question;
//   STAT VALUE     an effect of the latest option: VALUE points (integer text form) on the
//                  stat called STAT in the creature stat file.
// Every other token is skipped: unknown words, other delimiters, <comments>.
#pragma once

#include <cstddef>

#include "runtime/byte_file.h"

namespace creaques {

// The name of the question file, in the folder of the data files.
inline constexpr const char* kQuestionFileName = "creaques.txt";

// Loads every statement of the file into the questionnaire tables; stat names are looked up
// in the profile tables, which must be loaded already. A file that cannot be opened or read
// ends the run with an I/O failure; an effect value that does not convert ends it with
// "'VALUE' is not a valid integer value", even when the effect would have been dropped. The
// file is read block_size bytes at a time.
void LoadQuestions(const char* file_name, std::size_t block_size = runtime::kDefaultReadBufferSize);

// The same, for a file already read into memory: reads image's bytes instead of a file.
void LoadQuestions(const runtime::FileImage& image);

}  // namespace creaques
