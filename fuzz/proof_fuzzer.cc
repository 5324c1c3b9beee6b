// Fuzzes the proof against exhaustive play.
//
// The input's bytes are read as the recipe of a small data pair: up to five creatures, four
// stats in one or two groups (and now and then a stat that no creature has a value on), up to
// four questions of up to three options, so that there are at most 81 answer sheets. Values
// are small and signed, absent, "no value" (32000), now and then large, and in one input in
// eight large enough to wrap in 32 bits; a creature may take an earlier one's values or twice them,
// so that the two tie; an option may repeat a stat or the effects of the option before it, and a
// text may be empty, which ends the question or the questionnaire early. The pair is loaded as file
// images; when it loads, the proof is asked about every creature and every question with a short
// time, and every sheet is played through the interview's own calls. Then
//  - a creature is found dominant exactly when some sheet makes it dominant, and its sheet
//    does; it is proved dominant on no sheet only when none does, never to score above 0 only
//    when it does so on no sheet;
//  - each blocker listed blocks: alone, the creature never ranks before it on a sheet where it
//    scores above 0; together, never before all of them at once, and none can be left out; the
//    smallest, and no fewer creatures do;
//  - a question is found to matter only with two sheets that differ in its answer alone and
//    play to the two dominant creatures given, which differ; it is proved never to matter
//    only when no two such sheets exist;
//  - no sheet the solver gave played otherwise than it claimed.
// What the time left open stays unknown, which is allowed.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "checker/analysis/sheet_scorer.h"
#include "checker/checks/questionnaire_check.h"
#include "checker/proof/proof.h"
#include "fuzz/fuzz_support.h"
#include "profiles/creast_u.h"
#include "profiles/scoring_rule.h"
#include "tests/support/check_texts.h"
#include "tests/support/exhaustive_play.h"

namespace {

using checker::ListedQuestion;
using checker::proof::Blocking;
using checker::proof::CreatureProof;
using checker::proof::CreatureState;
using checker::proof::QuestionProof;
using checker::proof::QuestionState;

// The proof's time for a whole pair, on one thread: enough for nearly every small pair.
constexpr double kProofSeconds = 2;

// The input's bytes one at a time, 0 once they run out.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  uint32_t Next() { return at_ < bytes_.size() ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
  // A number in 0..count-1.
  uint32_t Below(uint32_t count) { return Next() % count; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::string N(int64_t n) { return std::to_string(n); }

// A creature's value on a stat: small and signed mostly, now and then at the edges of the
// level scale and, with wraps, past the 32 bits' range when scaled.
int64_t CreatureValue(uint32_t byte, bool wraps) {
  static const int64_t kLarge[] = {32000,     31999,      -32000,     16000,          429496729,
                                   429496730, 1000000000, 2147483647, -2147483647 - 1};
  if (byte >= 240) return kLarge[(byte - 240) % (wraps ? std::size(kLarge) : 4)];
  return static_cast<int64_t>(byte % 21) - 10;
}

// An effect's points: small and signed, now and then large and, with wraps, past the range.
int64_t EffectValue(uint32_t byte, bool wraps) {
  static const int64_t kLarge[] = {32000, -32000, 429496730, 2147483647};
  if (byte >= 248) return kLarge[(byte - 248) % (wraps ? std::size(kLarge) : 2)];
  return static_cast<int64_t>(byte % 9) - 4;
}

struct Pair {
  std::string stats, questions;
};

// The data pair the bytes describe.
Pair Decode(std::string_view input) {
  Bytes in(input);
  const uint32_t shape = in.Next();
  const uint32_t creatures = 1 + shape % 5;
  const uint32_t stats = 1 + (shape / 5) % 4;
  const uint32_t groups = 1 + (shape / 20) % 2;
  const bool spare_stat = (shape / 40) % 2 != 0;  // one no creature has a value on
  const uint32_t counts = in.Next();
  const uint32_t questions = 1 + counts % 4;
  // One input in eight may hold values that wrap, which the solver takes far longer over.
  const bool wraps = counts / 4 % 8 == 7;

  Pair pair;
  std::vector<std::vector<int64_t>> values(creatures, std::vector<int64_t>(stats));
  std::vector<std::vector<bool>> listed(creatures, std::vector<bool>(stats));
  for (uint32_t c = 0; c < creatures; ++c) {
    const uint32_t kind = in.Next();
    // One in four after the first takes an earlier creature's values, or twice them.
    const bool tie = c > 0 && kind % 4 == 0;
    const uint32_t like = tie ? (kind / 4) % c : c;
    const int64_t factor = (kind / 16) % 2 == 0 ? 1 : 2;
    for (uint32_t s = 0; s < stats; ++s) {
      if (tie) {
        // Twice a value past the range is not a value: then the same one.
        const int64_t v = values[like][s], twice = v * factor;
        values[c][s] = v == 32000 || twice > INT32_MAX || twice < INT32_MIN ? v : twice;
        listed[c][s] = listed[like][s];
      } else {
        const uint32_t byte = in.Next();
        listed[c][s] = byte % 8 != 0;  // otherwise absent
        values[c][s] = CreatureValue(byte, wraps);
      }
      if (listed[c][s]) {
        pair.stats +=
            "C" + N(c) + " G" + N(s % groups) + " S" + N(s) + " " + N(values[c][s]) + "\r\n";
      }
    }
  }
  if (spare_stat) pair.stats += "C0 G0 S" + N(stats) + " 32000\r\n";
  const uint32_t movable = stats + (spare_stat ? 1 : 0);

  for (uint32_t q = 0; q < questions; ++q) {
    const uint32_t kind = in.Next();
    // Rarely an empty text: the questionnaire ends there.
    pair.questions += kind % 32 == 31 ? "? \"\"\r\n" : "? \"Q" + N(q) + "\"\r\n";
    const uint32_t options = 1 + (kind / 32) % 3;
    std::string last;
    for (uint32_t o = 0; o < options; ++o) {
      const uint32_t option = in.Next();
      std::string effects;
      if (o > 0 && option % 5 == 0) {
        effects = last;  // the same effects as the option before
      } else {
        const uint32_t count = (option / 5) % 4;
        for (uint32_t e = 0; e < count; ++e) {
          const uint32_t stat = in.Below(movable);
          const int64_t points = EffectValue(in.Next(), wraps);
          effects += " S" + N(stat) + " " + N(points);
        }
      }
      // Rarely an empty text: the question's options end there, and with more after it every
      // later question loses its own.
      const bool empty = option >= 250;
      pair.questions += (empty ? std::string(": \"\"") : ": \"O" + N(o) + "\"") + effects + "\r\n";
      last = effects;
    }
  }
  return pair;
}

// The pair being checked, shown with a disagreement.
Pair current;

[[noreturn]] void Fail(const char* message, const std::string& detail) {
  std::fprintf(stderr, "proof fuzzer: %s (%s)\n--- creastat.txt\n%s--- creaques.txt\n%s---\n",
               message, detail.c_str(), current.stats.c_str(), current.questions.c_str());
  std::abort();
}

void Check(bool condition, const char* message, const std::string& detail = {}) {
  if (!condition) Fail(message, detail);
}

using Exhaustive = testing_support::ExhaustivePlay;
using testing_support::SetOf;

void CheckCreature(const Exhaustive& all, const CreatureProof& proof) {
  const int32_t c = proof.creature;
  const std::string who =
      "creature C" + std::to_string(c) + " (" + std::string(creast_u::Creatures[c].name) + ")";
  switch (proof.state) {
    case CreatureState::kUnknown:
      Check(proof.sheet.empty() && proof.blockers.empty(), "an unknown creature shows something",
            who);
      return;
    case CreatureState::kReachable:
      Check(all.Dominant(c), "a creature found dominant is dominant on no sheet", who);
      Check(all.Answers(proof.sheet), "a creature's sheet does not answer every question", who);
      Check(checker::PlaySheet(proof.sheet).dominant == c,
            "a creature's sheet does not make it dominant",
            who + ", keys " + checker::SheetKeys(proof.sheet));
      return;
    case CreatureState::kNeverScores:
      Check(!all.Scores(c), "a creature proved never to score above 0 does on some sheet", who);
      Check(proof.blockers.empty(), "a creature that never scores has blockers", who);
      return;
    case CreatureState::kUnreachable:
      break;
  }
  Check(!all.Dominant(c), "a creature proved dominant on no sheet is dominant on one", who);
  Check(proof.sheet.empty(), "an unreachable creature has a sheet", who);
  Check(std::is_sorted(proof.blockers.begin(), proof.blockers.end()),
        "the blockers are not in table order", who);
  const uint64_t set = SetOf(proof.blockers);
  Check((set & (uint64_t{1} << c)) == 0, "a creature blocks itself", who);
  // One that never scores comes here when the time ran out before the proof saw it, or when
  // its terms alone showed creatures listed before it to score as much as it on every sheet
  // (they say nothing of the walk, which may keep it at 0): then those blockers are true ones.
  Check(all.Scores(c) || proof.blocking == Blocking::kNone || proof.blocking == Blocking::kAlone,
        "a creature that never scores above 0 is said to be blocked by a set of creatures", who);
  bool alone = false;  // whether some creature blocks it alone
  for (int32_t o = 0; o < creast_u::CreatureCount; ++o) {
    alone |= o != c && all.Blocks(c, uint64_t{1} << o);
  }
  switch (proof.blocking) {
    case Blocking::kNone:
      Check(proof.blockers.empty(), "blockers without a kind", who);
      return;
    case Blocking::kAlone:
      Check(!proof.blockers.empty(), "blocked alone by no creature", who);
      for (int32_t b : proof.blockers) {
        Check(all.Blocks(c, uint64_t{1} << b), "a blocker does not block alone",
              who + ", blocker C" + std::to_string(b));
      }
      return;
    case Blocking::kTogether:
    case Blocking::kSmallest:
      break;
  }
  Check(!alone, "blocked together although a creature blocks it alone", who);
  Check(all.Blocks(c, set), "the blockers together do not block", who);
  for (int32_t b : proof.blockers) {
    Check(!all.Blocks(c, set & ~(uint64_t{1} << b)), "a blocker can be left out",
          who + ", blocker C" + std::to_string(b));
  }
  if (proof.blocking != Blocking::kSmallest) return;
  const uint64_t others = ((uint64_t{1} << creast_u::CreatureCount) - 1) & ~(uint64_t{1} << c);
  for (uint64_t smaller = 0; smaller <= others; ++smaller) {
    if ((smaller & ~others) == 0 && std::popcount(smaller) < std::popcount(set)) {
      Check(!all.Blocks(c, smaller), "a smaller set of creatures blocks",
            who + ", set " + std::to_string(smaller));
    }
  }
}

void CheckQuestion(const Exhaustive& all, const QuestionProof& proof) {
  const std::size_t j = proof.question;
  const std::string which = "asked question " + std::to_string(j);
  switch (proof.state) {
    case QuestionState::kUnknown:
      Check(proof.sheet.empty(), "an unknown question shows a sheet", which);
      return;
    case QuestionState::kNeverMatters:
      Check(!all.Matters(j), "a question proved never to matter changes the dominant creature",
            which);
      return;
    case QuestionState::kMatters:
      break;
  }
  Check(all.Answers(proof.sheet), "a question's sheet does not answer every question", which);
  Check(proof.other < all.asked()[j].choosable && proof.other != proof.sheet[j],
        "a question's other answer is not another option a key can choose", which);
  std::vector<uint8_t> other = proof.sheet;
  other[j] = proof.other;
  const int32_t first = checker::PlaySheet(proof.sheet).dominant;
  const int32_t second = checker::PlaySheet(other).dominant;
  const std::string keys =
      which + ", keys " + checker::SheetKeys(proof.sheet) + " and " + checker::SheetKeys(other);
  Check(first == proof.dominant && second == proof.other_dominant,
        "a question's sheets do not play to the dominant creatures given", keys);
  Check(first != second, "a question's two sheets have the same dominant creature", keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  current = Decode(fuzz_support::AsText(data, size));
  if (!testing_support::CheckTexts(current.stats, current.questions).loaded) return 0;
  const Exhaustive all;
  std::vector<int32_t> creatures;
  creatures.reserve(static_cast<std::size_t>(creast_u::CreatureCount));
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) creatures.push_back(c);
  std::vector<std::size_t> questions(all.asked().size());
  for (std::size_t j = 0; j < questions.size(); ++j) questions[j] = j;

  checker::proof::ProofSettings settings;
  settings.seconds = kProofSeconds;
  settings.jobs = 1;
  const checker::proof::ProofReport report = checker::proof::Prove(creatures, questions, settings);
  Check(report.replay_faults == 0, "a sheet the solver gave did not play as it claimed",
        std::to_string(report.replay_faults) + " of them");
  Check(report.creatures.size() == creatures.size() && report.questions.size() == questions.size(),
        "the report does not hold every creature and question asked for");
  for (std::size_t i = 0; i < creatures.size(); ++i) {
    Check(report.creatures[i].creature == creatures[i], "the creatures are out of order");
    CheckCreature(all, report.creatures[i]);
  }
  for (std::size_t i = 0; i < questions.size(); ++i) {
    Check(report.questions[i].question == questions[i], "the questions are out of order");
    CheckQuestion(all, report.questions[i]);
  }
  return 0;
}
