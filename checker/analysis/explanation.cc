#include "checker/analysis/explanation.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "checker/checks/diagnostics.h"
#include "checker/report/output_charset.h"
#include "interview/answer_keys.h"
#include "interview/question_screen.h"
#include "interview/run_frame.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/console.h"
#include "runtime/ctrl_z.h"
#include "runtime/failure.h"
#include "runtime/wrap32.h"

namespace checker {
namespace {

using creast_u::NoValue;
using interview::kEscape;
using runtime::kCtrlZ;

// A file in memory that the console reads the keys from or writes createst's output into.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name) : fd_(memfd_create(name, MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }

  // Returns 0 or the errno of the call that failed.
  int WriteAndRewind(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return lseek(fd_, 0, SEEK_SET) < 0 ? errno : 0;
  }

  // Everything written so far; the file position stays where it is.
  std::string Contents() const {
    std::string bytes;
    struct stat status {};
    if (fstat(fd_, &status) < 0 || status.st_size <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t count =
          pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    return bytes;
  }

 private:
  int fd_;
};

// Binds the console to the capture for as long as it lives, then to the standard streams, as
// the program frame binds it at start.
class ConsoleCapture {
 public:
  ConsoleCapture(int input_fd, int output_fd) { console::Attach(input_fd, output_fd, false); }
  ~ConsoleCapture() { console::Attach(STDIN_FILENO, STDOUT_FILENO, isatty(STDOUT_FILENO) == 1); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
};

// A question as the interview walk shows it.
struct ShownQuestion {
  int32_t first_option = -1;
  int32_t listed = 0;
};

// Walks the questionnaire as AskQuestions does, through the walk's own calls; the run resets
// the walk again before it asks.
std::vector<ShownQuestion> WalkQuestions() {
  std::vector<ShownQuestion> shown;
  creaques::ResetAnswers();
  for (std::string_view text = creaques::NextQuestion(); !text.empty();
       text = creaques::NextQuestion()) {
    ShownQuestion question;
    int32_t index = -1;
    for (std::string_view option = creaques::NextOption(index); !option.empty();
         option = creaques::NextOption(index)) {
      if (question.first_option < 0) question.first_option = index;
      ++question.listed;
    }
    shown.push_back(question);
  }
  return shown;
}

// Shares the keys out among the questions as AskQuestions reads them: a question with options
// reads keys until one chooses a listed option, or escape or the end of the input ends the
// run. Returns how many keys the questions read. The choices are not taken from here but from
// the tables the run filled in.
std::size_t ShareOutKeys(std::string_view keys, const std::vector<ShownQuestion>& shown,
                         std::vector<AnsweredQuestion>& questions) {
  std::size_t next = 0;
  for (const ShownQuestion& question : shown) {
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

}  // namespace

Explanation ExplainSheet(std::string_view keys) {
  Explanation out;
  out.keys = std::string(keys);
  console::Flush();

  std::vector<ShownQuestion> shown = WalkQuestions();
  std::size_t read = ShareOutKeys(keys, shown, out.questions);
  // The user loading leaves for createst.
  creast_u::ResetUserProfile();

  MemoryFile input("creacheck-keys"), output("creacheck-output");
  if (input.fd() < 0 || output.fd() < 0) {
    out.failure = std::string("cannot make a file in memory: ") + std::strerror(errno);
    return out;
  }
  if (int error = input.WriteAndRewind(keys)) {
    out.failure = std::string("cannot write the keys: ") + std::strerror(error);
    return out;
  }
  bool answered = false, input_ended = false;
  std::size_t questions_end = 0;
  try {
    ConsoleCapture capture(input.fd(), output.fd());
    answered = interview::AskEveryQuestion();
    input_ended = console::InputEnded();  // binding the console again forgets it
    if (answered) {
      console::Flush();
      questions_end = output.Contents().size();
      interview::ShowVerdict(out.verdict);
    }
    console::Flush();
  } catch (const runtime::RunFailure& failure) {
    out.failure = failure.message;
  }
  std::string screens = output.Contents();
  if (!answered) questions_end = screens.size();
  out.question_screens = screens.substr(0, questions_end);
  out.verdict_screens = screens.substr(questions_end);
  if (!out.failure.empty()) return out;

  // How the run ended, and the choices, as the run itself left them.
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
  if (!answered) {
    out.end = input_ended ? SheetEnd::kInputEnded : SheetEnd::kEscape;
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
  return out;
}

namespace {

// A key as the text calls it.
std::string KeyName(char key) {
  auto byte = static_cast<uint8_t>(key);
  if (key == kEscape) return "Escape";
  if (key == kCtrlZ) return "Ctrl-Z";
  if (byte >= 32 && byte < 127) return std::string("'") + key + "'";
  char text[16];
  std::snprintf(text, sizeof text, "'\\x%02x'", byte);
  return text;
}

// Keys as one word: printable ones as they are, the others (and the backslash) escaped.
std::string KeysText(std::string_view keys) {
  std::string text;
  for (char key : keys) {
    auto byte = static_cast<uint8_t>(key);
    if (byte > 32 && byte < 127 && key != '\\' && key != '\'') {
      text.push_back(key);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  return text;
}

// The keys as a list of names, the first few of a long run only.
std::string KeyList(std::string_view keys) {
  constexpr std::size_t kMostNamed = 12;
  std::string text;
  for (std::size_t i = 0; i < keys.size() && i < kMostNamed; ++i) {
    if (i > 0) text += ' ';
    text += KeyName(keys[i]);
  }
  if (keys.size() > kMostNamed)
    text += " and " + std::to_string(keys.size() - kMostNamed) + " more";
  return text;
}

// A name from the data files as the tables show it: written out, and cut when very long.
std::string ShownName(const std::string& name) {
  constexpr std::size_t kLongest = 40;
  return Shown(name.size() <= kLongest ? name : name.substr(0, kLongest - 3) + "...");
}

// Text already written out with Shown, padded to width columns.
std::string PadRight(std::string text, std::size_t width) {
  std::size_t columns = ShownWidth(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Number(int32_t value) { return std::to_string(value); }

constexpr std::string_view kWraps = "  (wraps around in 32 bits)";

void FormatAnswers(const Explanation& e, std::string& out) {
  out += "Answer sheet '" + KeysText(e.keys) + "', as createst reads it:\n";
  if (e.questions.empty()) out += "  (no question is shown)\n";
  std::size_t number_width = std::to_string(e.questions.size()).size() + 1;
  for (const AnsweredQuestion& q : e.questions) {
    out += "  " + PadRight("#" + Number(q.number), number_width) + "  ";
    if (q.listed == 0) {
      out += "no options: shown and passed without a key\n";
      continue;
    }
    std::string_view skipped = q.keys;
    if (q.chosen >= 0) {
      out += std::string(1, q.keys.back()) + " of " + Number(q.listed) + "  " +
             DoubleQuoted(q.chosen_text);
      skipped.remove_suffix(1);
    } else if (!q.keys.empty() && q.keys.back() == kEscape) {
      out += "Escape ends the run";
      skipped.remove_suffix(1);
    } else if (!q.keys.empty() && q.keys.back() == kCtrlZ) {
      out += "Ctrl-Z ends the input, and with it the run";
      skipped.remove_suffix(1);
    } else {
      out += "the keys run out, and with them the run";
    }
    if (!skipped.empty()) {
      out += skipped.size() == 1 ? ", after " + KeyList(skipped) + ", which chooses nothing"
                                 : ", after " + KeyList(skipped) + ", which choose nothing";
    }
    out += "\n";
  }
  if (e.end == SheetEnd::kVerdict) {
    out += e.pause_read_key
               ? "\"Press any key...\" reads " + KeyName(e.pause_key) + ".\n"
               : "\"Press any key...\" reads the end of the keys, and createst goes on.\n";
  } else {
    out += "The run ends at question #" + Number(e.ended_at) +
           ": createst prints no verdict and no totals.\n";
  }
  if (!e.unread.empty()) out += "Never read: " + KeyList(e.unread) + ".\n";
}

void FormatProfile(const Explanation& e, std::string& out) {
  out +=
      "The user's totals after the chosen answers, and their levels u = total*5/max (0 for a\n"
      "total of 0 or less); max is the largest |running total| in the stat's group, at least "
      "1:\n";
  std::vector<std::string> groups, stats;
  std::size_t group_width = std::string_view("group").size();
  std::size_t stat_width = std::string_view("stat").size();
  std::size_t max_width = std::string_view("max").size();
  std::size_t total_width = std::string_view("total").size();
  for (const ProfileGroup& g : e.groups) {
    groups.push_back(ShownName(g.name));
    group_width = std::max(group_width, ShownWidth(groups.back()));
    max_width = std::max(max_width, Number(g.user_max).size());
  }
  for (const ProfileStat& s : e.stats) {
    stats.push_back(ShownName(s.name));
    stat_width = std::max(stat_width, ShownWidth(stats.back()));
    total_width = std::max(total_width, Number(s.total).size());
  }
  out += "  " + PadRight("group", group_width) + "  " + PadLeft("max", max_width) + "  " +
         PadRight("stat", stat_width) + "  " + PadLeft("total", total_width) + "  u\n";
  for (std::size_t g = 0; g < e.groups.size(); ++g) {
    bool first = true;
    for (std::size_t s = 0; s < e.stats.size(); ++s) {
      const ProfileStat& stat = e.stats[s];
      if (stat.group != static_cast<int32_t>(g)) continue;
      out += "  " + (first ? PadRight(groups[g], group_width) + "  " +
                                 PadLeft(Number(e.groups[g].user_max), max_width)
                           : std::string(group_width + 2 + max_width, ' '));
      first = false;
      out += "  " + PadRight(stats[s], stat_width) + "  ";
      if (stat.total != NoValue) {
        out += PadLeft(Number(stat.total), total_width) + "  " + Number(stat.level) + "\n";
      } else if (stat.moved) {
        out += PadLeft("none", total_width) + "     its total is 32000, which means none\n";
      } else {
        out += PadLeft("none", total_width) + "     no chosen answer moves it\n";
      }
    }
  }
}

void FormatScores(const Explanation& e, std::string& out) {
  out +=
      "Every creature's score: the sum, over the stats on which both have a value, of\n"
      "5 - |k - u|, where k = value*5/max is the creature's level (max: its largest |value| in\n"
      "the stat's group, at least 1):\n";
  std::vector<std::string> names;
  std::size_t name_width = 0, score_width = 0;
  for (const ScoredCreature& c : e.creatures) {
    names.push_back(ShownName(c.name));
    name_width = std::max(name_width, ShownWidth(names.back()));
    score_width = std::max(score_width, Number(c.score).size());
  }
  for (std::size_t i = 0; i < e.creatures.size(); ++i) {
    const auto c = static_cast<int32_t>(i);
    std::vector<std::string> marks;
    if (c == e.verdict.DominantIndex) marks.emplace_back("dominant");
    if (c == e.verdict.SecondaryIndex) marks.emplace_back("secondary");
    if (c == e.figures.lowest_creature) marks.emplace_back("the lowest above 0");
    // Ties go to the creature listed first.
    int32_t score = e.creatures[i].score;
    bool ranked = c == e.verdict.DominantIndex || c == e.verdict.SecondaryIndex;
    if (!ranked && score > 0 && score == e.figures.best_score) {
      marks.emplace_back("ties with " + ShownName(e.verdict.DominantName) +
                         ", which is listed first");
    } else if (!ranked && score > 0 && score == e.figures.second_score) {
      marks.emplace_back("ties with " + ShownName(e.verdict.SecondaryName) +
                         ", which is listed first");
    }
    if (e.creatures[i].score <= 0) marks.emplace_back("at 0 or below");
    std::string line = "  " + PadRight(names[i], name_width) + "  " +
                       PadLeft(Number(e.creatures[i].score), score_width);
    for (std::size_t m = 0; m < marks.size(); ++m) line += (m == 0 ? "  " : ", ") + marks[m];
    out += line + "\n";
  }
}

void FormatTerms(const Explanation& e, const CreatureTerms& terms, std::string_view role,
                 std::string& out) {
  const ScoredCreature& creature = e.creatures[terms.creature];
  out +=
      ShownName(creature.name) + ", " + std::string(role) + ", " + Number(creature.score) + ":\n";
  std::vector<std::string> stats;
  std::size_t stat_width = std::string_view("stat").size();
  std::size_t value_width = std::string_view("value").size();
  std::size_t max_width = std::string_view("max").size();
  std::size_t level_width = 2, user_width = 1;
  std::size_t term_width = std::string_view("5 - |k - u|").size();
  for (const ScoreTerm& t : terms.terms) {
    stats.push_back(ShownName(e.stats[t.stat].name));
    stat_width = std::max(stat_width, ShownWidth(stats.back()));
    value_width = std::max(value_width, Number(t.value).size());
    max_width = std::max(max_width, Number(t.max).size());
    level_width = std::max(level_width, Number(t.level).size());
    user_width = std::max(user_width, Number(t.user_level).size());
  }
  out += "  " + PadRight("stat", stat_width) + "  " + PadLeft("value", value_width) + "  " +
         PadLeft("max", max_width) + "  " + PadLeft("k", level_width) + "  " +
         PadLeft("u", user_width) + "  " + PadLeft("5 - |k - u|", term_width) + "\n";
  for (std::size_t i = 0; i < terms.terms.size(); ++i) {
    const ScoreTerm& t = terms.terms[i];
    out += "  " + PadRight(stats[i], stat_width) + "  " + PadLeft(Number(t.value), value_width) +
           "  " + PadLeft(Number(t.max), max_width) + "  " + PadLeft(Number(t.level), level_width) +
           "  " + PadLeft(Number(t.user_level), user_width) + "  " +
           PadLeft(Number(t.term.value), term_width) + (t.term.wraps ? std::string(kWraps) : "") +
           "\n";
  }
  std::size_t row = stat_width + value_width + max_width + level_width + user_width + 10;
  out += "  " + PadRight("sum", row) + PadLeft(Number(creature.score), term_width) +
         (terms.sum_wraps ? std::string(kWraps) : "") + "\n";

  auto list = [&](std::string_view why, const std::vector<int32_t>& stat_list) {
    if (stat_list.empty()) return;
    out += "  not counted, " + std::string(why) + ": ";
    for (std::size_t i = 0; i < stat_list.size(); ++i) {
      out += (i == 0 ? "" : ", ") + ShownName(e.stats[stat_list[i]].name);
    }
    out += "\n";
  };
  list("the user has no total", terms.without_total);
  list("the creature has no value", terms.without_value);
}

void FormatFigures(const Explanation& e, std::string& out) {
  const creast_u::VerdictFigures& f = e.figures;
  const creast_u::RezCrea& v = e.verdict;
  const std::string lowest = Number(f.lowest);
  constexpr std::size_t kLabel = 11;
  auto label = [&](const std::string& text) { return "  " + PadRight(text, kLabel); };
  auto wraps = [](bool wrapped) { return std::string(wrapped ? kWraps : ""); };

  out +=
      "Percentages: what each of the two top scores has above the lowest score above 0, in\n"
      "percent of what both have above it:\n";
  out += label("lowest") + lowest +
         (f.lowest_creature >= 0
              ? " (" + ShownName(e.creatures[f.lowest_creature].name) + ")"
              : std::string(", where its search starts: no score above 0 is lower")) +
         "\n";
  if (v.SecondaryIndex < 0) {
    out +=
        label("secondary") + "none: no other creature scores above 0, so its score counts as 0\n";
  }
  out += label("divisor") + Number(f.best_score) + " + " + Number(f.second_score) + " - 2*" +
         lowest + " = " + Number(f.percent_divisor.value) +
         (f.percent_divisor.value == 0 ? ", so createst gives each 50%" : "") +
         wraps(f.percent_divisor.wraps) + "\n";
  auto share = [&](const std::string& name, int32_t score, int32_t percent, bool wrapped) {
    out += label(ShownName(name));
    if (f.percent_divisor.value != 0) {
      out +=
          "(" + Number(score) + " - " + lowest + ")*100/" + Number(f.percent_divisor.value) + " = ";
    }
    out += Number(percent) + "%" + wraps(wrapped) + "\n";
  };
  share(v.DominantName, f.best_score, f.best_percent.value, f.best_percent.wraps);
  if (v.SecondaryIndex >= 0) {
    share(v.SecondaryName, f.second_score, f.second_percent.value, f.second_percent.wraps);
  }

  out +=
      "Accuracy: the sum of the two top scores in percent of the total of the scores above 0\n"
      "less the lowest score once for every creature in the table:\n";
  out += label("total") + Number(f.total.value) +
         (e.above_zero.size() == 1
              ? std::string(", the only score above 0")
              : ", the sum of the " + std::to_string(e.above_zero.size()) + " scores above 0") +
         wraps(f.total.wraps) + "\n";
  out += label("divisor") + Number(f.total.value) + " - " + lowest + "*" +
         Number(static_cast<int32_t>(e.creatures.size())) + " = " +
         Number(f.accuracy_divisor.value) + wraps(f.accuracy_divisor.wraps) + "\n";
  std::string below;
  for (int32_t c : e.zero_or_below) {
    below += (below.empty() ? "" : ", ") + ShownName(e.creatures[c].name) + " " +
             Number(e.creatures[c].score);
  }
  out += label("") + "= " + Number(e.excess_over_lowest) + " (what the scores above 0 have over " +
         lowest + ")\n";
  out += label("") + "- " + lowest + "*" + std::to_string(e.zero_or_below.size()) + " (one " +
         lowest + " for each creature at 0 or below: " + (below.empty() ? "none" : below) + ")\n";
  out += label("accuracy");
  if (f.accuracy_divisor.value == 0) {
    out += "the divisor is 0, so createst shows 0%\n";
    out += "Divisions truncate toward zero.\n";
    return;
  }
  out += "(" + Number(f.best_score) + " + " + Number(f.second_score) + ")*100/" +
         Number(f.accuracy_divisor.value) + " = " + Number(f.accuracy.value) + "%" +
         wraps(f.accuracy.wraps) + "\n";
  bool exact = !f.total.wraps && !f.accuracy_divisor.wraps && !f.accuracy.wraps;
  if (exact && f.accuracy.value > 100) {
    out +=
        "Over 100%: the two top scores count whole, the divisor only what the scores have "
        "above\nthe lowest" +
        std::string(e.zero_or_below.empty() ? ""
                                            : ", less the lowest for each creature at 0 or "
                                              "below") +
        ".\n";
  }
  if (exact && f.accuracy_divisor.value < 0) {
    out +=
        "Below 0: the creatures at 0 or below take more off the divisor than the scores above "
        "0\nhave over the lowest.\n";
  }
  out += "Divisions truncate toward zero.\n";
}

}  // namespace

std::string FormatExplanation(const Explanation& explanation) {
  const Explanation& e = explanation;
  std::string out;
  FormatAnswers(e, out);
  if (!e.failure.empty()) {
    out += "The answer sheet could not be played to its end: " + e.failure + "\n";
    return out;
  }
  if (e.end != SheetEnd::kVerdict) return out;
  out += "\nWhat createst prints after the last question:\n" + Shown(e.verdict_screens) + "\n";
  FormatProfile(e, out);
  out += "\n";
  FormatScores(e, out);
  if (e.verdict.DominantIndex < 0) {
    out += "\nNo creature scores above 0, so createst names none and shows no accuracy.\n";
    if (e.highest.creature >= 0) {
      out += "\n";
      FormatTerms(e, e.highest, "the highest score", out);
    }
    return out;
  }
  out += "\n";
  FormatTerms(e, e.dominant, "dominant", out);
  if (e.secondary.creature >= 0) {
    out += "\n";
    FormatTerms(e, e.secondary, "secondary", out);
  }
  out += "\n";
  FormatFigures(e, out);
  return out;
}

}  // namespace checker
