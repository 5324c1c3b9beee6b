// Latin and Cyrillic letters in code page 866 names and texts, and the Latin letters that look
// like Cyrillic ones.
//
// An author typing Russian on a keyboard that switches layouts can slip a Latin 'o' or 'C'
// into a Cyrillic word: the word looks right and matches nothing. These helpers find such
// letters and fold the look-alikes (Latin a c e o p x y A B C E H K M O P T X) onto their
// Cyrillic twins, so that words can be compared as they look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/checks/message.h"

namespace checker {

bool IsLatinLetter(uint8_t c);
// The Cyrillic letters of code page 866: А..п, р..я, Ё ё Є є Ї ї Ў ў.
bool IsCyrillicLetter(uint8_t c);

// The Cyrillic letter a Latin look-alike looks like; any other byte as it is.
char FoldedLetter(char c);

// text with every Latin look-alike replaced by the Cyrillic letter it looks like.
std::string FoldLookAlikes(std::string_view text);

// Whether text holds both Latin and Cyrillic letters.
bool MixesLetters(std::string_view text);

// When text holds both Latin and Cyrillic letters, names the letters of the script it has
// fewer of, with their columns (column is that of the text's first byte), e.g. "the 'o' at
// column 13 is a Latin letter" or "the 'C' at column 3 and the 'p' at column 6 are Latin
// letters"; empty when text does not mix them. Only the letters it names take memory.
Message MixedLetters(DataFile file, std::string_view text, uint64_t column);

}  // namespace checker
