/*
 * Tells Latin from Cyrillic bytes in code page 866, folds look-alikes and words the hint about a
 * mixed text. Both folding functions read one table, filled at compile time, so a letter folds
 * alike alone and in a word. MixesLetters and MixedLetters share one count, so the message is
 * empty just when the test is false.
 */
#include "checker/checks/letters.h"

#include <array>

#include "checker/checks/message.h"

namespace checker {
namespace {

// Each Latin look-alike and the code page 866 byte of its Cyrillic twin.
constexpr std::array<std::pair<char, uint8_t>, 18> kLookAlikes = {{
    {'a', 0xA0},
    {'c', 0xE1},
    {'e', 0xA5},
    {'o', 0xAE},
    {'p', 0xE0},
    {'x', 0xE5},
    {'y', 0xE3},
    {'A', 0x80},
    {'B', 0x82},
    {'C', 0x91},
    {'E', 0x85},
    {'H', 0x8D},
    {'K', 0x8A},
    {'M', 0x8C},
    {'O', 0x8E},
    {'P', 0x90},
    {'T', 0x92},
    {'X', 0x95},
}};

// Starts with each byte mapped to itself, so only the 18 look-alikes change: 'o' gives AE, 'z'
// stays.
constexpr std::array<uint8_t, 256> MakeFold() {
  std::array<uint8_t, 256> fold{};
  for (std::size_t c = 0; c < fold.size(); ++c) fold[c] = static_cast<uint8_t>(c);
  for (const auto& [latin, cyrillic] : kLookAlikes) fold[static_cast<uint8_t>(latin)] = cyrillic;
  return fold;
}
constexpr std::array<uint8_t, 256> kFold = MakeFold();

}  // namespace

bool IsLatinLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The gap between the two ranges, B0..DF, holds the box-drawing characters.
bool IsCyrillicLetter(uint8_t c) { return c <= 0xAF ? c >= 0x80 : c >= 0xE0 && c <= 0xF7; }

// The cast comes before the lookup because a signed char above 7F would make a negative index.
char FoldedLetter(char c) { return static_cast<char>(kFold[static_cast<uint8_t>(c)]); }

std::string FoldLookAlikes(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(kFold[static_cast<uint8_t>(c)]);
  return folded;
}

namespace {

struct LetterCounts {
  uint64_t latin = 0, cyrillic = 0;
};

LetterCounts CountLetters(std::string_view text) {
  LetterCounts counts;
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    counts.latin += IsLatinLetter(c) ? 1 : 0;
    counts.cyrillic += IsCyrillicLetter(c) ? 1 : 0;
  }
  return counts;
}

}  // namespace

bool MixesLetters(std::string_view text) {
  const LetterCounts counts = CountLetters(text);
  return counts.latin > 0 && counts.cyrillic > 0;
}

Message MixedLetters(DataFile file, std::string_view text, uint64_t column) {
  const LetterCounts counts = CountLetters(text);
  if (counts.latin == 0 || counts.cyrillic == 0) return {};
  // On a tie the Latin letters are named.
  const bool name_latin = counts.latin <= counts.cyrillic;
  const uint64_t odd = name_latin ? counts.latin : counts.cyrillic;
  // The first few letters of the script there are fewer of; all of them when that is one more.
  constexpr uint64_t kNamed = 3;
  // Four odd letters are all named; of five, three are named and "2 more" follows.
  const uint64_t named = odd <= kNamed + 1 ? odd : kNamed;
  Message text_out;
  uint64_t k = 0;
  for (std::size_t i = 0; i < text.size() && k < named; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (!(name_latin ? IsLatinLetter(c) : IsCyrillicLetter(c))) continue;
    // " and " joins the last letter only when none is left out, as the "more" part brings its own.
    if (k > 0) text_out += k + 1 == named && named == odd ? " and " : ", ";
    text_out +=
        "the " + Quoted(file, text.substr(i, 1)) + " at column " + std::to_string(column + i);
    ++k;
  }
  if (named < odd) text_out += " and " + std::to_string(odd - named) + " more";
  text_out += odd == 1 ? " is a " : " are ";
  text_out += name_latin ? "Latin letter" : "Cyrillic letter";
  if (odd > 1) text_out += "s";
  return text_out;
}

}  // namespace checker
