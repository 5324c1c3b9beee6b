#include "checker/analysis/explanation.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interview/answer_keys.h"
#include "interview/question_screen.h"
#include "interview/run_frame.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/console.h"
#include "runtime/ctrl_z.h"
#include "runtime/failure.h"
#include "runtime/memory_file.h"
#include "runtime/wrap32.h"

namespace checker {
namespace {

using creast_u::NoValue;
using interview::kEscape;
using runtime::kCtrlZ;

// Binds the console to the capture for as long as it lives, then to the standard streams, as
// the program frame binds it at start.
class ConsoleCapture {
 public:
  ConsoleCapture(int input_fd, int output_fd) { console::Attach(input_fd, output_fd, false); }
  ~ConsoleCapture() { console::AttachStandardStreams(); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
};

// Shares the keys out among the questions as AskQuestions reads them: a question with options
// reads keys until one chooses a listed option, or escape or the end of the input ends the
// run. Returns how many keys the questions read. The choices are not taken from here but from
// the tables the run filled in.
std::size_t ShareOutKeys(std::string_view keys, const std::vector<creaques::ShownQuestion>& shown,
                         std::vector<AnsweredQuestion>& questions) {
  std::size_t next = 0;
  for (const creaques::ShownQuestion& question : shown) {
    AnsweredQuestion& answered = questions.emplace_back();
    answered.number = static_cast<int32_t>(questions.size());
    answered.listed = question.listed;
    if (question.listed == 0) continue;
    while (true) {
      if (next == keys.size()) return next;
      char key = keys[next++];
      answered.keys.push_back(key);
      if (key == kEscape || key == kCtrlZ) return next;
      if (interview::ChosenOption(static_cast<uint8_t>(key), question.listed) >= 0) break;
    }
  }
  return next;
}

void ReadProfile(Explanation& out) {
  std::vector<bool> moved(creast_u::StatCount, false);
  for (int32_t e = 0; e < creaques::EffectCount; ++e) {
    const creaques::Effect& effect = creaques::Effects[e];
    if (creaques::Options[effect.option].selected) moved[effect.stat] = true;
  }
  for (int32_t g = 0; g < creast_u::StatGroupCount; ++g) {
    out.groups.push_back(ProfileGroup{creast_u::StatGroups[g].name, creast_u::UserGroupMax[g]});
  }
  for (int32_t s = 0; s < creast_u::StatCount; ++s) {
    ProfileStat stat;
    stat.name = creast_u::Stats[s].name;
    stat.group = creast_u::Stats[s].group;
    stat.total = creast_u::UserValues[s];
    stat.moved = moved[s];
    if (stat.total != NoValue) {
      stat.level = creast_u::UserLevel(stat.total, creast_u::UserGroupMax[stat.group]);
    }
    out.stats.push_back(stat);
  }
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
    out.creatures.push_back(
        ScoredCreature{creast_u::Creatures[c].name, creast_u::CreatureScore(c)});
  }
}

// The terms CreatureScore sums for creature c.
CreatureTerms TermsOf(int32_t c, const std::vector<ProfileStat>& stats) {
  CreatureTerms out;
  out.creature = c;
  if (c < 0) return out;
  creast_u::Watched32 sum;
  int32_t score = 0;
  for (int32_t s = 0; s < creast_u::StatCount; ++s) {
    ScoreTerm t;
    t.stat = s;
    if (!creast_u::TermOn(c, s, t)) {
      if (creast_u::CreatureValues[c][s] != NoValue) out.without_total.push_back(s);
      if (stats[s].total != NoValue) out.without_value.push_back(s);
      continue;
    }
    score = sum.Add(score, t.term.value);
    out.terms.push_back(t);
  }
  out.sum_wraps = sum.wrapped();
  return out;
}

// The verdict's figures from the scores, and how the creatures share out between the two
// parts of the accuracy divisor.
void ReadFigures(Explanation& e) {
  std::vector<int32_t> scores;
  for (const ScoredCreature& c : e.creatures) scores.push_back(c.score);
  e.figures = creast_u::FiguresOf(scores.data(), static_cast<int32_t>(scores.size()));
  for (int32_t i = 0; i < static_cast<int32_t>(scores.size()); ++i) {
    if (scores[i] <= 0) {
      e.zero_or_below.push_back(i);
      continue;
    }
    e.above_zero.push_back(i);
    e.excess_over_lowest =
        runtime::Add32(e.excess_over_lowest, runtime::Sub32(scores[i], e.figures.lowest));
  }
}

// What the run did with the keys.
struct Played {
  bool answered = false;     // every question got its answer, and the verdict was shown
  bool input_ended = false;  // the keys ran out (or a Ctrl-Z ended them) while a question waited
};

// Plays the keys through the interview's own steps, with the console reading them and writing
// into a capture, and keeps createst's output in out; a failure of the console goes to
// out.failure.
Played PlayCaptured(std::string_view keys, Explanation& out) {
  Played played;
  const runtime::MemoryFile input("creacheck-keys"), output("creacheck-output");
  if (!input.valid() || !output.valid()) {
    const int error = input.valid() ? output.error() : input.error();
    out.failure = std::string("cannot make a file in memory: ") + std::strerror(error);
    return played;
  }
  if (int error = input.Refill(keys)) {
    out.failure = std::string("cannot write the keys: ") + std::strerror(error);
    return played;
  }
  std::size_t questions_end = 0;
  try {
    ConsoleCapture capture(input.fd(), output.fd());
    played.answered = interview::AskEveryQuestion();
    played.input_ended = console::InputEnded();  // binding the console again forgets it
    if (played.answered) {
      console::Flush();
      questions_end = output.Contents().size();
      interview::ShowVerdict(out.verdict);
    }
    console::Flush();
  } catch (const runtime::RunFailure& failure) {
    out.failure = failure.message;
  }
  const std::string screens = output.Contents();
  if (!played.answered) questions_end = screens.size();
  out.question_screens = screens.substr(0, questions_end);
  out.verdict_screens = screens.substr(questions_end);
  return played;
}

// The choices, as the run left them in the tables.
void ReadChoices(const std::vector<creaques::ShownQuestion>& shown, Explanation& out) {
  for (std::size_t q = 0; q < out.questions.size(); ++q) {
    AnsweredQuestion& question = out.questions[q];
    for (int32_t k = 0; k < shown[q].listed; ++k) {
      const creaques::option& option = creaques::Options[shown[q].first_option + k];
      if (option.selected) {
        question.chosen = k;
        question.chosen_text = option.text;
      }
    }
  }
}

// What the verdict was made of: the profile, the scores, the terms of the creatures it names
// (or of the highest one when it names none) and the figures.
void ReadVerdict(Explanation& out) {
  ReadProfile(out);
  out.dominant = TermsOf(out.verdict.DominantIndex, out.stats);
  out.secondary = TermsOf(out.verdict.SecondaryIndex, out.stats);
  if (out.verdict.DominantIndex < 0 && !out.creatures.empty()) {
    int32_t highest = 0;
    for (int32_t c = 1; c < static_cast<int32_t>(out.creatures.size()); ++c) {
      if (out.creatures[c].score > out.creatures[highest].score) highest = c;
    }
    out.highest = TermsOf(highest, out.stats);
  }
  ReadFigures(out);
}

}  // namespace

Explanation ExplainSheet(std::string_view keys) {
  Explanation out;
  out.keys = std::string(keys);
  console::Flush();

  const std::vector<creaques::ShownQuestion> shown = creaques::WalkQuestions().shown;
  std::size_t read = ShareOutKeys(keys, shown, out.questions);
  // The user loading leaves for createst.
  creast_u::ResetUserProfile();
  const Played played = PlayCaptured(keys, out);
  if (!out.failure.empty()) return out;

  ReadChoices(shown, out);
  if (!played.answered) {
    out.end = played.input_ended ? SheetEnd::kInputEnded : SheetEnd::kEscape;
    out.ended_at = interview::QuestionCounter;
    out.unread = std::string(keys.substr(read));
    return out;
  }
  out.end = SheetEnd::kVerdict;
  if (read < keys.size()) {
    out.pause_read_key = true;
    out.pause_key = keys[read++];
  }
  out.unread = std::string(keys.substr(read));
  ReadVerdict(out);
  return out;
}

}  // namespace checker
