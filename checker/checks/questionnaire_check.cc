/*
 * Turns one walk over the loaded questionnaire into diagnostics about what a player can see and
 * choose. CheckQuestionnaire makes the walk, keeps from it the questions that list options, and
 * passes both to four checks that append to one DiagnosticList. The checks read the global tables
 * by index and look up file places under the same index in the objects that watched the loading,
 * so both data files must be loaded first. ListQuestions and MovedStats offer the same view of the
 * questionnaire to callers elsewhere.
 */
#include "checker/checks/questionnaire_check.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "checker/checks/suggestion.h"
#include "profiles/profile_tables.h"
#include "questionnaire/answer_walk.h"
#include "questionnaire/question_tables.h"
#include "questionnaire/question_walk.h"

namespace checker {
namespace {

using creaques::OptionCount;
using creaques::Options;
using creaques::QuestionCount;
using creaques::Questions;

// What the interview walk shows, and the questions of it that ask for a key.
struct Walk {
  creaques::QuestionWalk shown;
  std::vector<ListedQuestion> asked;
};

// Drops the questions listed without options and caps the rest at the number of keys: a question
// that lists 210 options gets listed 210 and choosable 207, one that lists 4 gets 4 and 4.
std::vector<ListedQuestion> Asked(const creaques::QuestionWalk& walk) {
  std::vector<ListedQuestion> asked;
  for (const creaques::ShownQuestion& q : walk.shown) {
    if (q.listed == 0) continue;
    asked.push_back(ListedQuestion{q.question, q.first_option, q.listed,
                                   std::min(q.listed, kMostChoosableOptions)});
  }
  return asked;
}

Walk WalkQuestions() {
  Walk walk{creaques::WalkQuestions(), {}};
  walk.asked = Asked(walk.shown);
  return walk;
}

// " or the one after it", " or the 3 after it" for the options after an unchoosable one.
std::string After(int32_t others) {
  if (others == 0) return "";
  return " or the " + (others == 1 ? std::string("one") : std::to_string(others)) + " after it";
}

// q indexes both Questions and the check's own list, so the two must hold the same questions in
// the same order. OptionPlace relies on the same for options.
Place QuestionPlace(const QuestionFileCheck& questions, int32_t q) {
  return Place{DataFile::kQuestions, questions.questions()[q].keyword_at};
}

Place OptionPlace(const QuestionFileCheck& questions, int32_t o) {
  return Place{DataFile::kQuestions, questions.options()[o].keyword_at};
}

// An option with an empty text ends the listing of its question's options; when another
// option of that question follows it, the option cursor stays there for good.
void CheckEmptyOption(const Walk& walk, int32_t o, const QuestionFileCheck& questions,
                      DiagnosticList& out) {
  const int32_t question = Options[o].question;
  // The bound is tested first, as Options has no entry at OptionCount to compare with. An empty
  // option that is the last of its question hides no other, so it gets the short message without
  // notes.
  if (o + 1 >= OptionCount || Options[o + 1].question != question) {
    out.Report(Cause::kEmptyOption, OptionPlace(questions, o),
               "empty option text: this option is never listed");
    return;
  }
  // Asked before the notes are gathered, because there can be one for each later question.
  if (!out.Wants(Cause::kEmptyOption, OptionPlace(questions, o))) return;
  Diagnostic diagnostic{OptionPlace(questions, o),
                        Severity::kWarning,
                        "empty option text ends the listing: the options after it are never "
                        "listed, nor are those of any later question",
                        {}};
  std::vector<bool> has_options(QuestionCount, false);
  for (int32_t i = 0; i < OptionCount; ++i) has_options[Options[i].question] = true;
  // Questions from the empty one onward are not shown at all and so have no listing to lose: with
  // an empty text at question index 5 the notes stop at index 4. Without an empty question,
  // empty_question is negative and they run to the last question.
  int32_t last_shown =
      walk.shown.empty_question >= 0 ? walk.shown.empty_question - 1 : QuestionCount - 1;
  for (int32_t q = question + 1; q <= last_shown; ++q) {
    if (!has_options[q]) continue;
    diagnostic.notes.push_back(Note{
        QuestionPlace(questions, q),
        "question " + DoubleQuoted(DataFile::kQuestions, Questions[q]) + " loses its options"});
  }
  out.Add(Cause::kEmptyOption, diagnostic.place, std::move(diagnostic.text),
          std::move(diagnostic.notes));
}

void CheckEmptyTexts(const Walk& walk, const QuestionFileCheck& questions, DiagnosticList& out) {
  if (walk.shown.empty_question >= 0) {
    // Of 10 questions with an empty text at index 7, 10 - 1 - 7 = 2 are never shown. When the
    // empty question is the last, later is 0 and the message gets neither a tail nor notes.
    int32_t later = QuestionCount - 1 - walk.shown.empty_question;
    Diagnostic diagnostic{QuestionPlace(questions, walk.shown.empty_question),
                          Severity::kWarning,
                          "empty question text ends the questionnaire",
                          {}};
    if (later > 0) {
      diagnostic.text +=
          later == 1 ? "; the question after it is never shown"
                     : "; the " + std::to_string(later) + " questions after it are never shown";
    }
    for (int32_t q = walk.shown.empty_question + 1; q < QuestionCount; ++q) {
      diagnostic.notes.push_back(
          Note{QuestionPlace(questions, q),
               "question " + DoubleQuoted(DataFile::kQuestions, Questions[q]) + " is never shown"});
    }
    if (out.Wants(Cause::kEmptyQuestion, diagnostic.place)) {
      out.Add(Cause::kEmptyQuestion, diagnostic.place, std::move(diagnostic.text),
              std::move(diagnostic.notes));
    }
  }
  for (int32_t o : walk.shown.empty_options) CheckEmptyOption(walk, o, questions, out);
}

void CheckUnchoosable(const Walk& walk, const QuestionFileCheck& questions, DiagnosticList& out) {
  for (const ListedQuestion& asked : walk.asked) {
    // Keys go on from '9' up the character codes: the tenth option's key is ':'.
    constexpr int32_t kFirstPastNine = 9;
    if (asked.listed > kFirstPastNine) {
      out.Report(Cause::kKeysPastNine, OptionPlace(questions, asked.first_option + kFirstPastNine),
                 "this is the 10th option of its question: the screen shows ' 10):' but its key "
                 "is ':' (then ';', '<' and so on up the character codes), and typing \"10\" "
                 "chooses option 1");
    }
    if (asked.listed <= kMostChoosableOptions) continue;
    // With 210 listed options 3 are beyond the keys: the report sits on the 208th, and After(2)
    // adds " or the 2 after it" to cover the other two.
    int32_t beyond = asked.listed - kMostChoosableOptions;
    out.Report(Cause::kUnchoosableOption,
               OptionPlace(questions, asked.first_option + kMostChoosableOptions),
               "no key can choose this option" + After(beyond - 1) +
                   ": keys choose only the first " + std::to_string(kMostChoosableOptions) +
                   " options of a question");
  }
}

// Stats that no choosable option moves keep no user total, so matching skips them.
void CheckUnmoved(const Walk& walk, const StatFileCheck& stats, DiagnosticList& out) {
  // MovedStats looks at choosable options alone, so a stat touched just by options past the last
  // key counts as unmoved here.
  const std::vector<bool> moved = MovedStats(walk.asked);
  auto has_value = [](int32_t c, int32_t s) {
    return creast_u::CreatureValues[c][s] != creast_u::NoValue;
  };
  for (int32_t s = 0; s < creast_u::StatCount; ++s) {
    bool valued = false;
    for (int32_t c = 0; c < creast_u::CreatureCount; ++c) valued = valued || has_value(c, s);
    if (moved[s] || !valued) continue;
    out.Report(Cause::kStatNeverMoved, Place{DataFile::kStats, stats.StatFirstAt(s)},
               "no option moves stat " + Quoted(DataFile::kStats, creast_u::Stats[s].name) +
                   ", so creature values on it never count");
  }
  auto stat = [](int32_t s) { return Quoted(DataFile::kStats, creast_u::Stats[s].name); };
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
    const Place place{DataFile::kStats, stats.CreatureFirstAt(c)};
    const Message name = Quoted(DataFile::kStats, creast_u::Creatures[c].name);
    bool counts = false;
    for (int32_t s = 0; s < creast_u::StatCount; ++s)
      counts = counts || (moved[s] && has_value(c, s));
    // Ends the work on this creature: the report covers all its values, so the look-alike search
    // below runs just for creatures with at least one value that counts.
    if (!counts) {
      out.Report(Cause::kCreatureNeverMoved, place,
                 "no option moves a stat of creature " + name +
                     ", so it always scores 0 and is never dominant");
      continue;
    }
    // A value on a stat that nothing moves, named like a moved stat the creature has no value
    // on, was probably meant for that one (a look-alike letter, a slip of the keys).
    for (int32_t s = 0; s < creast_u::StatCount; ++s) {
      if (!moved[s] || has_value(c, s)) continue;
      const int32_t meant =
          ClosestName(creast_u::Stats[s].name, creast_u::StatCount, [&](int32_t t) {
            // An empty name stands for a stat that is no candidate, so that the index ClosestName
            // returns stays an index into Stats.
            return has_value(c, t) && !moved[t] ? std::string_view(creast_u::Stats[t].name)
                                                : std::string_view();
          });
      if (meant < 0) continue;
      out.ReportWith(Cause::kCreatureWithoutValue,
                     Place{DataFile::kStats, stats.ValueGivenAt(c, meant)}, [&] {
                       return "creature " + name + " has no value on stat " + stat(s) +
                              ", which options move, but one on " + stat(meant) +
                              ", which none moves: is that value meant for " + stat(s) + "?";
                     });
    }
  }
}

// "options 1 and 3 of this question have the same effects, as have options 2, 4 and 5".
std::string SameEffects(const std::vector<std::vector<int32_t>>& classes) {
  // Members are 0-based positions within the question and are printed from 1: {1, 3, 4} becomes
  // "options 2, 4 and 5".
  auto listed = [](const std::vector<int32_t>& members) {
    std::string text = "options ";
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i > 0) text += i + 1 == members.size() ? " and " : ", ";
      text += std::to_string(members[i] + 1);
    }
    return text;
  };
  std::string text = listed(classes.front()) + " of this question have the same effects";
  for (std::size_t c = 1; c < classes.size(); ++c) {
    // Two classes are joined by a plain comma; "and" comes before the last from three classes on,
    // which is why c must be above 1.
    text += c + 1 == classes.size() && c > 1 ? ", and " : ", ";
    text += "as have " + listed(classes[c]);
  }
  return text + ": the player's choice between them changes nothing";
}

// Two options of one question with the same effects, in the same order, give the same outcome
// on every sheet.
void CheckIdenticalOptions(const Walk& walk, const QuestionFileCheck& questions,
                           DiagnosticList& out) {
  // Effects are stored in option order: those of option o are begin[o] up to begin[o + 1].
  std::vector<int32_t> begin(OptionCount + 1, 0);
  // Counts each option's effects one slot ahead, so that the running sum below turns the counts
  // into starts. With 3 options and effects of options 0, 0 and 2, begin goes from {0, 2, 0, 1} to
  // {0, 2, 2, 3}, and option 1 gets the empty range from 2 to 2.
  for (int32_t e = 0; e < creaques::EffectCount; ++e) ++begin[creaques::Effects[e].option + 1];
  for (int32_t o = 0; o < OptionCount; ++o) begin[o + 1] += begin[o];
  // Compares the number of effects first, which keeps the second index within b's range. Two
  // options without effects are the same.
  auto same = [&](int32_t a, int32_t b) {
    if (begin[a + 1] - begin[a] != begin[b + 1] - begin[b]) return false;
    for (int32_t i = 0; i < begin[a + 1] - begin[a]; ++i) {
      const creaques::Effect& x = creaques::Effects[begin[a] + i];
      const creaques::Effect& y = creaques::Effects[begin[b] + i];
      if (x.stat != y.stat || x.value != y.value) return false;
    }
    return true;
  };
  for (const ListedQuestion& asked : walk.asked) {
    // The options of the question in classes of the same effects, each by its first option.
    std::vector<std::vector<int32_t>> classes;
    for (int32_t i = 0; i < asked.choosable; ++i) {
      auto is_same = [&](const std::vector<int32_t>& members) {
        return same(asked.first_option + members.front(), asked.first_option + i);
      };
      auto found = std::find_if(classes.begin(), classes.end(), is_same);
      if (found == classes.end()) {
        classes.push_back({i});
      } else {
        found->push_back(i);
      }
    }
    // An option alone in its class has no twin. Effects A, B, A, C, B give {0, 2}, {1, 4} and {3};
    // the last goes, and the message names options 1 and 3, then 2 and 5.
    std::erase_if(classes, [](const std::vector<int32_t>& members) { return members.size() < 2; });
    if (classes.empty()) continue;
    out.ReportWith(Cause::kIdenticalOptions, QuestionPlace(questions, asked.question),
                   [&] { return SameEffects(classes); });
  }
}

}  // namespace

std::vector<ListedQuestion> ListQuestions() { return Asked(creaques::WalkQuestions()); }

// Works in two passes because effects name their option by its index in the whole table, not
// within a question: the first marks the choosable options, the second marks the stat of each
// effect that belongs to one. An effect counts whatever its value.
std::vector<bool> MovedStats(const std::vector<ListedQuestion>& asked) {
  std::vector<bool> choosable(OptionCount, false);
  for (const ListedQuestion& q : asked) {
    for (int32_t i = 0; i < q.choosable; ++i) choosable[q.first_option + i] = true;
  }
  std::vector<bool> moved(creast_u::StatCount, false);
  for (int32_t e = 0; e < creaques::EffectCount; ++e) {
    if (choosable[creaques::Effects[e].option]) moved[creaques::Effects[e].stat] = true;
  }
  return moved;
}

void CheckQuestionnaire(const StatFileCheck& stats, const QuestionFileCheck& questions,
                        DiagnosticList& out) {
  // The walk is made once and shared, so the four checks agree on what is shown.
  Walk walk = WalkQuestions();
  CheckEmptyTexts(walk, questions, out);
  CheckUnchoosable(walk, questions, out);
  CheckIdenticalOptions(walk, questions, out);
  CheckUnmoved(walk, stats, out);
}

}  // namespace checker
