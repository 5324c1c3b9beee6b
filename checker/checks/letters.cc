#include "checker/checks/letters.h"

#include <array>
#include <vector>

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

constexpr std::array<uint8_t, 256> MakeFold() {
  std::array<uint8_t, 256> fold{};
  for (std::size_t c = 0; c < fold.size(); ++c) fold[c] = static_cast<uint8_t>(c);
  for (const auto& [latin, cyrillic] : kLookAlikes) fold[static_cast<uint8_t>(latin)] = cyrillic;
  return fold;
}
constexpr std::array<uint8_t, 256> kFold = MakeFold();

}  // namespace

bool IsLatinLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsCyrillicLetter(uint8_t c) { return c <= 0xAF ? c >= 0x80 : c >= 0xE0 && c <= 0xF7; }

std::string FoldLookAlikes(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(kFold[static_cast<uint8_t>(c)]);
  return folded;
}

Message MixedLetters(std::string_view text, uint64_t column) {
  std::vector<std::size_t> latin, cyrillic;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    if (IsLatinLetter(c)) latin.push_back(i);
    if (IsCyrillicLetter(c)) cyrillic.push_back(i);
  }
  if (latin.empty() || cyrillic.empty()) return {};
  const bool name_latin = latin.size() <= cyrillic.size();
  const std::vector<std::size_t>& odd = name_latin ? latin : cyrillic;
  constexpr std::size_t kNamed = 3;
  Message text_out;
  const std::size_t named = odd.size() <= kNamed + 1 ? odd.size() : kNamed;
  for (std::size_t k = 0; k < named; ++k) {
    if (k > 0) text_out += k + 1 == named && named == odd.size() ? " and " : ", ";
    text_out +=
        "the " + Quoted(text.substr(odd[k], 1)) + " at column " + std::to_string(column + odd[k]);
  }
  if (named < odd.size()) text_out += " and " + std::to_string(odd.size() - named) + " more";
  text_out += odd.size() == 1 ? " is a " : " are ";
  text_out += name_latin ? "Latin letter" : "Cyrillic letter";
  if (odd.size() > 1) text_out += "s";
  return text_out;
}

}  // namespace checker
