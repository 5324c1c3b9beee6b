// The creature stat file loader.
//
// The file is a sequence of records of four fields separated by blanks of any kind and number
// (codes up to 32, line breaks included): creature name, stat group name, stat name, value in
// the integer text form. Lines carry no meaning. The file ends at its last byte or its first
// Ctrl-Z.
#pragma once

#include <string>

#include "runtime/text_file.h"

namespace creast_u {

// Reads the next word (a run of characters above code 32) into word, skipping the blanks
// before it and consuming the one blank after it; word is empty at the end of the file.
// Returns the file offset of the word's first character (where the file ended, for an empty
// word).
uint64_t ReadWord(runtime::TextFile& file, std::string& word);

// Loads every record of the file into the profile tables (AddCreatureStat), stopping at the
// first record that lacks a name; a record that ends before its value gets the value 0. A
// file that cannot be opened or read, and a value that does not convert, end the run with an
// I/O failure.
void LoadCreatureStats(const char* file_name);

}  // namespace creast_u
