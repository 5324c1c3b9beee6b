// The creature stat file loader.
//
// The file is a sequence of records of four fields separated by blanks of any kind and number
// (codes up to 32, line breaks included): creature name, stat group name, stat name, value in
// the integer text form. Lines carry no meaning. The file ends at its last byte or its first
// Ctrl-Z.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/text_file.h"

namespace creast_u {

// The name of the creature stat file, in the folder of the data files.
inline constexpr const char* kStatFileName = "creastat.txt";

// Reads the next word (a run of characters above code 32) into word, skipping the blanks
// before it and consuming the one blank after it; word is empty at the end of the file.
// Returns the file offset of the word's first character (where the file ended, for an empty
// word). The common case is in line, so that the loader's loop does not pay a call per word.
inline uint64_t ReadWord(runtime::TextFile& file, std::string& word);

// Loads every record of the file into the profile tables as AddCreatureStat does, stopping at the
// first record that lacks a name; a record that ends before its value gets the value 0. A
// file that cannot be opened or read, and a value that does not convert, end the run with an
// I/O failure. The file is read block_size bytes at a time.
void LoadCreatureStats(const char* file_name,
                       std::size_t block_size = runtime::kDefaultReadBufferSize);

// The same, for a file already read into memory: reads image's bytes instead of a file.
void LoadCreatureStats(const runtime::FileImage& image);

}  // namespace creast_u

#include "profiles/stat_file_detail.h"
