#include "tests/support/answer_sheets.h"

#include <string_view>

#include "interview/answer_keys.h"
#include "runtime/ctrl_z.h"

namespace testing_support {
namespace {

constexpr char kEscape = static_cast<char>(interview::kEscape);
constexpr char kCtrlZ = static_cast<char>(runtime::kCtrlZ);

}  // namespace

// One of the keys past the listed options, or a blank, a '0', a letter or a key past '9',
// whichever chooses none of them.
char AnswerSheets::ChoosingNothing(int32_t listed) {
  constexpr std::string_view kOthers = "0 \n\t:;<x";
  for (;;) {
    const char key = Below(2) == 0 && listed + 2 < interview::kMostChoosableOptions
                         ? interview::OptionKey(listed + static_cast<int32_t>(Below(3)))
                         : kOthers[Below(kOthers.size())];
    if (interview::ChosenOption(static_cast<uint8_t>(key), listed) < 0) return key;
  }
}

AnswerSheets::Sheet AnswerSheets::AnswerEvery() {
  Sheet sheet;
  for (const checker::ListedQuestion& q : asked_) {
    for (uint64_t n = Below(3); n > 0; --n) sheet.keys.push_back(ChoosingNothing(q.listed));
    sheet.answer_at.push_back(sheet.keys.size());
    sheet.keys.push_back(
        interview::OptionKey(static_cast<int32_t>(Below(static_cast<uint64_t>(q.choosable)))));
  }
  // The pause before the totals reads any key, an Escape or a Ctrl-Z as well.
  if (Below(3) == 0) {
    constexpr char kPauseKeys[] = {'1', 'x', ' ', kEscape, kCtrlZ};
    sheet.keys.push_back(kPauseKeys[Below(sizeof kPauseKeys)]);
    if (Below(2) == 0) sheet.keys.push_back('2');  // never read
  }
  return sheet;
}

AnswerKeys AnswerSheets::ToTheVerdict() { return AnswerKeys{AnswerEvery().keys, 0}; }

AnswerKeys AnswerSheets::EndingEarly() {
  Sheet sheet = AnswerEvery();
  const std::size_t stop = Below(asked_.size());
  const std::size_t at = sheet.answer_at[stop];
  switch (Below(3)) {
    case 0:
      sheet.keys.resize(at);
      break;
    case 1:
      sheet.keys.insert(at, 1, kEscape);
      break;
    default:
      sheet.keys.insert(at, 1, kCtrlZ);
      break;
  }
  return AnswerKeys{sheet.keys, asked_[stop].question + 1};
}

}  // namespace testing_support
