#include "checker/report/explanation_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "checker/checks/message.h"
#include "checker/report/layout.h"
#include "interview/answer_keys.h"
#include "runtime/ctrl_z.h"

namespace checker {
namespace {

using creast_u::NoValue;
using interview::kEscape;
using runtime::kCtrlZ;
using Align = Table::Align;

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

// Keys as one word: printable ones (the space too) as they are, the others (and the backslash
// and the apostrophe) escaped.
std::string KeysText(std::string_view keys) {
  std::string text;
  for (char key : keys) {
    auto byte = static_cast<uint8_t>(key);
    if (byte >= 32 && byte < 127 && key != '\\' && key != '\'') {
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
  if (keys.size() > kMostNamed) {
    text += " and " + std::to_string(keys.size() - kMostNamed) + " more";
  }
  return text;
}

std::string Number(int32_t value) { return std::to_string(value); }

// Said of a figure whose 32-bit arithmetic wrapped around: as a column of its own, and after
// the figure.
std::string WrapsColumn(bool wrapped) { return wrapped ? "(wraps around in 32 bits)" : ""; }
std::string Wraps(bool wrapped) { return wrapped ? "  " + WrapsColumn(true) : ""; }

class ExplanationText {
 public:
  ExplanationText(const Explanation& explanation, Charset charset)
      : e_(explanation), charset_(charset) {}

  std::string Text();

 private:
  std::string Name(std::string_view cp866) const { return ShownName(cp866, charset_); }
  void Answers();
  void Profile();
  void Scores();
  void Terms(const CreatureTerms& terms, std::string_view role);
  // The columns of the formulas' labels: the names of the two top creatures among them.
  std::size_t LabelWidth() const;
  // A formula's line up to its figures: indent and label.
  std::string Label(const std::string& text, std::size_t width) const {
    return "  " + PadRight(text, width, charset_);
  }
  void Percentages();
  void Accuracy();

  const Explanation& e_;
  Charset charset_;
  std::string out_;
};

void ExplanationText::Answers() {
  out_ += "Answer sheet '" + KeysText(e_.keys) + "', as createst reads it:\n";
  if (e_.questions.empty()) out_ += "  (no question is shown)\n";
  Table table(charset_, {Align::kLeft, Align::kLeft});
  // "3 of 5 " and "7 of 11": the texts line up whatever the counts.
  std::size_t listed_width = 0;
  for (const AnsweredQuestion& q : e_.questions) {
    listed_width = std::max(listed_width, Number(q.listed).size());
  }
  for (const AnsweredQuestion& q : e_.questions) {
    std::string what;
    if (q.listed == 0) {
      table.Add({"#" + Number(q.number), "no options: shown and passed without a key"});
      continue;
    }
    std::string_view skipped = q.keys;
    if (q.chosen >= 0) {
      what = std::string(1, q.keys.back()) + " of " +
             PadRight(Number(q.listed), listed_width, charset_) + "  " +
             MessageText(DoubleQuoted(DataFile::kQuestions, q.chosen_text), charset_);
      skipped.remove_suffix(1);
    } else if (!q.keys.empty() && q.keys.back() == kEscape) {
      what = "Escape ends the run";
      skipped.remove_suffix(1);
    } else if (!q.keys.empty() && q.keys.back() == kCtrlZ) {
      what = "Ctrl-Z ends the input, and with it the run";
      skipped.remove_suffix(1);
    } else {
      what = "the keys run out, and with them the run";
    }
    if (!skipped.empty()) {
      what += ", after " + KeyList(skipped) +
              (skipped.size() == 1 ? ", which chooses nothing" : ", which choose nothing");
    }
    table.Add({"#" + Number(q.number), what});
  }
  out_ += table.Text("  ");
  if (e_.end == SheetEnd::kVerdict) {
    out_ += e_.pause_read_key
                ? "\"Press any key...\" reads " + KeyName(e_.pause_key) + ".\n"
                : "\"Press any key...\" reads the end of the keys, and createst goes on.\n";
  } else {
    out_ += "The run ends at question #" + Number(e_.ended_at) +
            ": createst prints no verdict and no totals.\n";
  }
  if (!e_.unread.empty()) out_ += "Never read: " + KeyList(e_.unread) + ".\n";
}

void ExplanationText::Profile() {
  out_ +=
      "The user's totals after the chosen answers, and their levels u = total*5/max (0 for a\n"
      "total of 0 or less); max is the largest |running total| in the stat's group, at least "
      "1:\n";
  Table table(charset_, {Align::kLeft, Align::kRight, Align::kLeft, Align::kRight, Align::kLeft});
  table.Add({"group", "max", "stat", "total", "u"});
  for (std::size_t g = 0; g < e_.groups.size(); ++g) {
    bool first = true;
    for (const ProfileStat& stat : e_.stats) {
      if (stat.group != static_cast<int32_t>(g)) continue;
      std::vector<std::string> row;
      if (first) {
        row = {Name(e_.groups[g].name), Number(e_.groups[g].user_max)};
      } else {
        row = {"", ""};
      }
      first = false;
      row.push_back(Name(stat.name));
      if (stat.total != NoValue) {
        row.push_back(Number(stat.total));
        row.push_back(Number(stat.level));
      } else {
        // Where a level would be, three columns in.
        row.insert(row.end(), {"none", stat.moved ? "   its total is 32000, which means none"
                                                  : "   no chosen answer moves it"});
      }
      table.Add(std::move(row));
    }
  }
  out_ += table.Text("  ");
}

void ExplanationText::Scores() {
  out_ +=
      "Every creature's score: the sum, over the stats on which both have a value, of\n"
      "5 - |k - u|, where k = value*5/max is the creature's level (max: its largest |value| in\n"
      "the stat's group, at least 1):\n";
  const creast_u::VerdictFigures& f = e_.figures;
  Table table(charset_, {Align::kLeft, Align::kRight, Align::kLeft});
  for (std::size_t i = 0; i < e_.creatures.size(); ++i) {
    const auto c = static_cast<int32_t>(i);
    const int32_t score = e_.creatures[i].score;
    std::vector<std::string> marks;
    if (c == f.best) marks.emplace_back("dominant");
    if (c == f.second) marks.emplace_back("secondary");
    if (c == f.lowest_creature) marks.emplace_back("the lowest above 0");
    // Ties go to the creature listed first.
    const bool ranked = c == f.best || c == f.second;
    if (!ranked && score > 0 && score == f.best_score) {
      marks.emplace_back("ties with " + Name(e_.verdict.DominantName) + ", which is listed first");
    } else if (!ranked && score > 0 && score == f.second_score) {
      marks.emplace_back("ties with " + Name(e_.verdict.SecondaryName) + ", which is listed first");
    }
    if (score <= 0) marks.emplace_back("at 0 or below");
    std::string listed;
    for (std::size_t m = 0; m < marks.size(); ++m) listed += (m == 0 ? "" : ", ") + marks[m];
    table.Add({Name(e_.creatures[i].name), Number(score), listed});
  }
  out_ += table.Text("  ");
}

void ExplanationText::Terms(const CreatureTerms& terms, std::string_view role) {
  const ScoredCreature& creature = e_.creatures[terms.creature];
  out_ += Name(creature.name) + ", " + std::string(role) + ", " + Number(creature.score) + ":\n";
  Table table(charset_, {Align::kLeft, Align::kRight, Align::kRight, Align::kRight, Align::kRight,
                         Align::kRight, Align::kLeft});
  // k and u take at least two and one columns.
  table.Add({"stat", "value", "max", " k", "u", "5 - |k - u|"});
  for (const ScoreTerm& t : terms.terms) {
    table.Add({Name(e_.stats[t.stat].name), Number(t.value), Number(t.max), Number(t.level),
               Number(t.user_level), Number(t.term.value), WrapsColumn(t.term.wraps)});
  }
  table.Add({"sum", "", "", "", "", Number(creature.score), WrapsColumn(terms.sum_wraps)});
  out_ += table.Text("  ");

  auto list = [&](std::string_view why, const std::vector<int32_t>& stats) {
    if (stats.empty()) return;
    // A long list goes on over lines of at most kLineColumns, the later ones indented.
    constexpr std::size_t kLineColumns = 96;
    std::string line = "  not counted, " + std::string(why) + ": ";
    for (std::size_t i = 0; i < stats.size(); ++i) {
      const std::string name = Name(e_.stats[stats[i]].name) + (i + 1 < stats.size() ? "," : "");
      if (i > 0 && Width(line, charset_) + 1 + Width(name, charset_) > kLineColumns) {
        out_ += line + "\n";
        line = "    " + name;
      } else {
        line += (i == 0 ? "" : " ") + name;
      }
    }
    out_ += line + "\n";
  };
  list("the user has no total", terms.without_total);
  list("the creature has no value", terms.without_value);
}

// The labels of the formulas' lines take at least this many columns, and more for a long name.
constexpr std::size_t kLabel = 11;

std::size_t ExplanationText::LabelWidth() const {
  std::size_t width = kLabel;
  for (const std::string& name : {e_.verdict.DominantName, e_.verdict.SecondaryName}) {
    width = std::max(width, Width(Name(name), charset_) + 1);
  }
  return width;
}

void ExplanationText::Percentages() {
  const creast_u::VerdictFigures& f = e_.figures;
  const creast_u::RezCrea& v = e_.verdict;
  const std::string lowest = Number(f.lowest);
  auto label = [this, width = LabelWidth()](const std::string& text) { return Label(text, width); };
  out_ +=
      "Percentages: what each of the two top scores has above the lowest score above 0, in\n"
      "percent of what both have above it:\n";
  out_ += label("lowest") + lowest +
          (f.lowest_creature >= 0
               ? " (" + Name(e_.creatures[f.lowest_creature].name) + ")"
               : std::string(", where its search starts: no score above 0 is lower")) +
          "\n";
  if (v.SecondaryIndex < 0) {
    out_ +=
        label("secondary") + "none: no other creature scores above 0, so its score counts as 0\n";
  }
  out_ += label("divisor") + Number(f.best_score) + " + " + Number(f.second_score) + " - 2*" +
          lowest + " = " + Number(f.percent_divisor.value) +
          (f.percent_divisor.value == 0 ? ", so createst gives each 50%" : "") +
          Wraps(f.percent_divisor.wraps) + "\n";
  auto share = [&](const std::string& name, int32_t score, const creast_u::Figure& percent) {
    out_ += label(Name(name));
    if (f.percent_divisor.value != 0) {
      out_ +=
          "(" + Number(score) + " - " + lowest + ")*100/" + Number(f.percent_divisor.value) + " = ";
    }
    out_ += Number(percent.value) + "%" + Wraps(percent.wraps) + "\n";
  };
  share(v.DominantName, f.best_score, f.best_percent);
  if (v.SecondaryIndex >= 0) share(v.SecondaryName, f.second_score, f.second_percent);
}

void ExplanationText::Accuracy() {
  const creast_u::VerdictFigures& f = e_.figures;
  const std::string lowest = Number(f.lowest);
  auto label = [this, width = LabelWidth()](const std::string& text) { return Label(text, width); };
  out_ +=
      "Accuracy: the sum of the two top scores in percent of the total of the scores above 0\n"
      "less the lowest score once for every creature in the table:\n";
  out_ += label("total") + Number(f.total.value) +
          (e_.above_zero.size() == 1
               ? std::string(", the only score above 0")
               : ", the sum of the " + std::to_string(e_.above_zero.size()) + " scores above 0") +
          Wraps(f.total.wraps) + "\n";
  out_ += label("divisor") + Number(f.total.value) + " - " + lowest + "*" +
          std::to_string(e_.creatures.size()) + " = " + Number(f.accuracy_divisor.value) +
          Wraps(f.accuracy_divisor.wraps) + "\n";
  std::string below;
  for (int32_t c : e_.zero_or_below) {
    below += (below.empty() ? "" : ", ") + Name(e_.creatures[c].name) + " " +
             Number(e_.creatures[c].score);
  }
  out_ += label("") + "= " + Number(e_.excess_over_lowest) +
          " (what the scores above 0 have over " + lowest + ")\n";
  out_ += label("") + "- " + lowest + "*" + std::to_string(e_.zero_or_below.size()) + " (one " +
          lowest + " for each creature at 0 or below: " + (below.empty() ? "none" : below) + ")\n";
  out_ += label("accuracy");
  if (f.accuracy_divisor.value == 0) {
    out_ += "the divisor is 0, so createst shows 0%\n";
    out_ += "Divisions truncate toward zero.\n";
    return;
  }
  out_ += "(" + Number(f.best_score) + " + " + Number(f.second_score) + ")*100/" +
          Number(f.accuracy_divisor.value) + " = " + Number(f.accuracy.value) + "%" +
          Wraps(f.accuracy.wraps) + "\n";
  const bool exact = !f.total.wraps && !f.accuracy_divisor.wraps && !f.accuracy.wraps;
  if (exact && f.accuracy.value > 100) {
    out_ +=
        "Over 100%: the two top scores count whole, the divisor only what the scores have "
        "above\nthe lowest" +
        std::string(
            e_.zero_or_below.empty() ? "" : ", less the lowest for each creature at 0 or below") +
        ".\n";
  }
  if (exact && f.accuracy_divisor.value < 0) {
    out_ +=
        "Below 0: the creatures at 0 or below take more off the divisor than the scores above "
        "0\nhave over the lowest.\n";
  }
  out_ += "Divisions truncate toward zero.\n";
}

std::string ExplanationText::Text() {
  Answers();
  if (!e_.failure.empty()) {
    out_ += "The answer sheet could not be played to its end: " + e_.failure + "\n";
    return out_;
  }
  if (e_.end != SheetEnd::kVerdict) return out_;
  out_ += "\nWhat createst prints after the last question:\n" +
          Shown(e_.verdict_screens, charset_) + "\n";
  Profile();
  out_ += "\n";
  Scores();
  if (e_.verdict.DominantIndex < 0) {
    out_ += "\nNo creature scores above 0, so createst names none and shows no accuracy.\n";
    if (e_.highest.creature >= 0) {
      out_ += "\n";
      Terms(e_.highest, "the highest score");
    }
    return out_;
  }
  out_ += "\n";
  Terms(e_.dominant, "dominant");
  if (e_.secondary.creature >= 0) {
    out_ += "\n";
    Terms(e_.secondary, "secondary");
  }
  out_ += "\n";
  Percentages();
  Accuracy();
  return out_;
}

}  // namespace

std::string FormatExplanation(const Explanation& explanation, Charset charset) {
  return ExplanationText(explanation, charset).Text();
}

}  // namespace checker
