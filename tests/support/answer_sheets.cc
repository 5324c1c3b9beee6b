#include "tests/support/answer_sheets.h"

#include <cstddef>
#include <string_view>

#include "interview/answer_keys.h"
#include "runtime/ctrl_z.h"

namespace testing_support {
namespace {

constexpr char kEscape = static_cast<char>(interview::kEscape);
constexpr char kCtrlZ = static_cast<char>(runtime::kCtrlZ);

uint64_t Below(std::mt19937_64& random, uint64_t n) { return random() % n; }

// A key that chooses none of the listed options: one of the keys past them, or a blank, a
// '0', a letter or a key past '9'.
char ChoosingNothing(int32_t listed, std::mt19937_64& random) {
  constexpr std::string_view kOthers = "0 \n\t:;<x";
  for (;;) {
    const char key = Below(random, 2) == 0 && listed + 2 < interview::kMostChoosableOptions
                         ? interview::OptionKey(listed + static_cast<int32_t>(Below(random, 3)))
                         : kOthers[Below(random, kOthers.size())];
    if (interview::ChosenOption(static_cast<uint8_t>(key), listed) < 0) return key;
  }
}

// A sheet that reaches the verdict, and where in its keys each answer's key is.
struct Sheet {
  std::string keys;
  std::vector<std::size_t> answer_at;  // by question asked
};

Sheet AnswerEvery(const std::vector<checker::ListedQuestion>& asked, std::mt19937_64& random) {
  Sheet sheet;
  for (const checker::ListedQuestion& q : asked) {
    for (uint64_t n = Below(random, 3); n > 0; --n) {
      sheet.keys.push_back(ChoosingNothing(q.listed, random));
    }
    sheet.answer_at.push_back(sheet.keys.size());
    sheet.keys.push_back(interview::OptionKey(
        static_cast<int32_t>(Below(random, static_cast<uint64_t>(q.choosable)))));
  }
  // The pause before the totals reads any key, an Escape or a Ctrl-Z as well.
  if (Below(random, 3) == 0) {
    constexpr char kPauseKeys[] = {'1', 'x', ' ', kEscape, kCtrlZ};
    sheet.keys.push_back(kPauseKeys[Below(random, sizeof kPauseKeys)]);
    if (Below(random, 2) == 0) sheet.keys.push_back('2');  // never read
  }
  return sheet;
}

}  // namespace

AnswerKeys KeysToTheVerdict(const std::vector<checker::ListedQuestion>& asked,
                            std::mt19937_64& random) {
  return AnswerKeys{AnswerEvery(asked, random).keys, 0};
}

AnswerKeys KeysEndingEarly(const std::vector<checker::ListedQuestion>& asked,
                           std::mt19937_64& random) {
  Sheet sheet = AnswerEvery(asked, random);
  const std::size_t stop = Below(random, asked.size());
  const std::size_t at = sheet.answer_at[stop];
  switch (Below(random, 3)) {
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
  return AnswerKeys{sheet.keys, asked[stop].question + 1};
}

}  // namespace testing_support
