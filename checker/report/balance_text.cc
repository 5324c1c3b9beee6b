/*
 * Turns a finished BalanceReport into plain text, working out only sums, maxima, shares and bar
 * lengths on the way. FormatBalance joins the sections in reading order: heading, creature table
 * with example sheets, search summary, proof summary and question table. The helpers read the
 * report and return strings, so they share no other state. The vectors dominant, secondary,
 * example and search are indexed by creature number and must cover every entry of creatures, while
 * proof may be shorter. Shares of creatures are taken of sheets, those of questions of
 * impact_sheets.
 */
#include "checker/report/balance_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "checker/analysis/blocking_words.h"
#include "checker/report/layout.h"

namespace checker {
namespace {

using Align = Table::Align;

// A total of 0 gives "0.00%" instead of a division by zero; 1 of 3 gives "33.33%". The count must
// not exceed total, or the text can outgrow the seven columns CountCell reserves.
std::string Percent(uint64_t count, uint64_t total) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%",
                total == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(total));
  return text;
}

// "5 s", "1.5 s".
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

// The columns of the longest bar.
constexpr uint64_t kBarColumns = 20;

// A bar as long as count is against largest, which fills kBarColumns columns; in eighths of a
// column with UTF-8 block characters, else in whole columns of '#'. Any count above 0 shows.
std::string Bar(uint64_t count, uint64_t largest, Charset charset) {
  // A largest of 0, which Creatures passes when no creature was dominant on any sheet, must stop
  // here because the length below divides by it.
  if (count == 0 || largest == 0) return "";
  const bool blocks = charset == Charset::kUtf8;
  // That is 160 steps in UTF-8 and 20 otherwise. For count 1 against largest 3 the length is (320
  // + 3) / 6 = 53 eighths, or (40 + 3) / 6 = 7 '#'. For 1 against 1000 the division gives 0, which
  // the max lifts to 1.
  const uint64_t steps = kBarColumns * (blocks ? 8 : 1);
  // Rounded to the nearest step; counts are at most 10^12, so nothing overflows.
  const uint64_t length = std::max<uint64_t>(1, (2 * count * steps + largest) / (2 * largest));
  if (!blocks) return std::string(length, '#');
  static constexpr const char* kEighths[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  std::string bar;
  // 53 eighths become 6 full blocks and the five-eighths one; a multiple of 8 picks the empty
  // first entry and adds nothing.
  for (uint64_t i = 0; i < length / 8; ++i) bar += "█";
  return bar + kEighths[length % 8];
}

// A count and its share of total, in a cell as wide as the largest count and "100.00%".
class CountCell {
 public:
  // The digits of total set the width, so no count given to the cell may be larger. With total
  // 1000 the width is 4 + 2 + 7 = 13, and 25 is written as "25" padded to 4, two blanks, and
  // "2.50%" padded to 7.
  explicit CountCell(uint64_t total) : total_(total), digits_(std::to_string(total).size()) {}
  std::size_t width() const { return digits_ + 2 + std::string_view("100.00%").size(); }
  std::string operator()(uint64_t count) const {
    // The cell is pure ASCII, where bytes and columns agree, so measuring it as code page 866 is
    // right for either output charset.
    return PadLeft(std::to_string(count), digits_, Charset::kCp866) + "  " +
           PadLeft(Percent(count, total_), width() - digits_ - 2, Charset::kCp866);
  }

 private:
  uint64_t total_;
  std::size_t digits_;
};

// ExampleLine calls this only after checking that c lies within proof and that the decision is not
// kNotAsked. A kYes decision must carry its keys, as they are dereferenced without a test.
std::string ProofLine(const BalanceReport& report, std::size_t c,
                      const std::vector<std::string>& names) {
  const CreatureDecision& decision = report.proof[c];
  switch (decision.decision) {
    case Decision::kYes:
      return (decision.keys->empty() ? std::string("(no keys: no question asks for one)")
                                     : *decision.keys) +
             " (found by proof)";
    case Decision::kNo:
      return std::string("none: no answer sheet makes it dominant ") +
             (report.exhaustive ? "(every sheet played)" : "(proved)") +
             BlockingWords<std::string>(decision, static_cast<int32_t>(c), [&](int32_t b) {
               // The callback hands out names already converted for output, so the blocking
               // creatures read the same here as in the table.
               return names[static_cast<std::size_t>(b)];
             });
    case Decision::kUnknown:
      return "unknown: none found among " + std::to_string(report.sheets) + " sheets played and " +
             std::to_string(report.search[c].scored) + " searched, and the proof's " +
             Seconds(report.proof_seconds) + " ran out before deciding it";
    case Decision::kNotAsked:
      break;
  }
  return "";
}

// The branches go from the strongest evidence to the weakest: a sheet that was played, one found
// by search, stats that no option moves, the proof, and last the number of sheets tried. The proof
// must come before the "none found" branch, or a creature proved never dominant would be reported
// as merely not found.
std::string ExampleLine(const BalanceReport& report, std::size_t c,
                        const std::vector<std::string>& names) {
  if (report.example[c]) {
    // An empty example is a real sheet that takes no keys, unlike an absent one, which falls
    // through to the search and the proof.
    return report.example[c]->empty() ? "(no keys: no question asks for one)" : *report.example[c];
  }
  const CreatureSearch& search = report.search[c];
  if (search.state == SearchState::kFound) return *search.keys + " (found by search)";
  if (search.state == SearchState::kNeverScores) {
    return "none: no answer sheet makes it dominant (no option moves a stat it has a value on)";
  }
  // The size test has to come first, since proof may have no entry for this creature.
  if (c < report.proof.size() && report.proof[c].decision != Decision::kNotAsked) {
    return ProofLine(report, c, names);
  }
  if (search.state == SearchState::kNotFound || search.state == SearchState::kPassedOver) {
    return "none found among " + std::to_string(report.sheets) + " sheets played and " +
           std::to_string(search.scored) + " searched";
  }
  return "none: no answer sheet makes it dominant";
}

std::string Heading(const BalanceReport& report) {
  if (report.exhaustive) {
    return "Outcome balance over " +
           (report.sheets == 1 ? std::string("the only answer sheet")
                               : "all " + std::to_string(report.sheets) + " answer sheets") +
           "\n";
  }
  char possible[32];
  // Three significant digits are kept, so 1048576 possible sheets read as "1.05e+06".
  std::snprintf(possible, sizeof possible, "%.3g", report.possible);
  return "Outcome balance over " + std::to_string(report.sheets) + " random answer sheets (seed " +
         std::to_string(report.seed) + ") of about " + possible + " possible\n";
}

// The creatures' table and the example sheets, their names in one column.
std::string Creatures(const BalanceReport& report, Charset charset) {
  std::vector<std::string> names;
  // Converted once, so the table and the example lines below use the same strings and their widths
  // agree.
  for (const std::string& name : report.creatures) names.push_back(ShownName(name, charset));
  const CountCell cell(report.sheets);
  uint64_t largest = 0;
  // Bars are scaled to the most often dominant creature, not to the number of sheets, so that
  // creature's bar is full even when its share is small.
  for (uint64_t count : report.dominant) largest = std::max(largest, count);
  Table table(charset, {Align::kLeft, Align::kRight, Align::kRight, Align::kLeft});
  table.Add({"creature", PadLeft("dominant", cell.width(), charset),
             PadLeft("secondary", cell.width(), charset)});
  for (std::size_t c = 0; c < names.size(); ++c) {
    table.Add({names[c], cell(report.dominant[c]), cell(report.secondary[c]),
               Bar(report.dominant[c], largest, charset)});
  }
  std::string out = "\n" + table.Text();
  out += "no dominant creature on " + Counted(report.no_dominant, "sheet", "sheets") + " (" +
         Percent(report.no_dominant, report.sheets) + ")\n";

  out += "\nA sheet that makes each creature dominant, as the keys typed:\n";
  // Read once the rows are in, so that the width covers every name.
  const std::size_t name_width = table.ColumnWidth(0);
  for (std::size_t c = 0; c < names.size(); ++c) {
    out += PadRight(names[c], name_width, charset) + "  " + ExampleLine(report, c, names) + "\n";
  }
  return out;
}

std::string SearchSummary(const BalanceReport& report) {
  std::size_t searched = 0, found = 0, passed = 0;
  for (const CreatureSearch& search : report.search) {
    // Each comparison adds 0 or 1. A found creature counts as searched too, so found never exceeds
    // searched.
    searched += search.state == SearchState::kFound || search.state == SearchState::kNotFound;
    found += search.state == SearchState::kFound;
    passed += search.state == SearchState::kPassedOver;
  }
  std::string passed_over =
      passed == 0 ? ""
                  : "\nThe terms of " + Counted(passed, "creature", "creatures") +
                        " that no random sheet made dominant showed that no sheet can, so the "
                        "proof took " +
                        (passed == 1 ? "it" : "them") + " without a search.\n";
  // Without a search only the passed-over paragraph is left, which is empty when no creature was
  // passed over.
  if (searched == 0) return passed_over;
  return "\nNo random sheet made " + Counted(searched, "creature", "creatures") +
         " dominant, so a search looked for a sheet for " + (searched == 1 ? "it" : "each") +
         ": walks over one-answer changes, each step taking the change that best raises the "
         "creature's margin over the others (or least lowers it) among the questions not "
         "changed in the last few steps, from random sheets (seed " +
         std::to_string(report.search_seed) + ") in " +
         Counted(report.search_starts, "walk", "walks") + ", scoring at most " +
         std::to_string(report.search_budget) + " sheets for each creature; it found " +
         std::to_string(found) + ".\n" + passed_over;
}

// What the proof was given and what it decided.
std::string ProofSummary(const BalanceReport& report) {
  if (!report.proved) return "";
  std::size_t creatures = 0, found = 0, never = 0, unknown = 0;
  for (const CreatureDecision& decision : report.proof) {
    creatures += decision.decision != Decision::kNotAsked;
    found += decision.decision == Decision::kYes;
    never += decision.decision == Decision::kNo;
    unknown += decision.decision == Decision::kUnknown;
  }
  std::size_t questions = 0, matter = 0, never_matter = 0, undecided = 0;
  // When every sheet was played and counted, the questions were decided by play.
  const bool every_pair_counted = report.exhaustive && report.impact_sheets == report.sheets;
  for (const QuestionImpact& impact : report.impact) {
    // Leaves all four counters at 0, which drops the part about questions from the text below.
    if (every_pair_counted) break;
    questions += impact.proof != Decision::kNotAsked;
    matter += impact.proof == Decision::kYes;
    never_matter += impact.proof == Decision::kNo;
    undecided += impact.proof == Decision::kUnknown;
  }
  std::string out =
      "\nA proof then decided what the sheets left open, with a constraint solver over "
      "the answer walk and the verdict";
  out +=
      report.proof_wraps ? " (in 32-bit arithmetic, as the values are large enough to wrap)" : "";
  out += ", given " + Seconds(report.proof_seconds) + " in all:";
  std::vector<std::string> parts;
  if (creatures > 0) {
    parts.push_back(" of " + Counted(creatures, "creature", "creatures") + ", " +
                    std::to_string(found) + " found dominant, " + std::to_string(never) +
                    " dominant on no sheet, " + std::to_string(unknown) + " unknown");
  }
  if (questions > 0) {
    parts.push_back(" of " + Counted(questions, "question", "questions") +
                    " that changed nothing on the sheets counted, " + std::to_string(matter) +
                    " change the dominant creature on some sheet, " + std::to_string(never_matter) +
                    " never do, " + std::to_string(undecided) + " unknown");
  }
  // Each part brings its own leading blank, so only the ";" between two parts is added here.
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : ";") + parts[i];
  return out + ".\n";
}

// A question's bar, or what the proof said of a question that changed nothing on the sheets
// counted.
std::string BarOrProof(const QuestionImpact& impact, uint64_t largest, Charset charset) {
  // A change seen in play settles the matter, so the proof is consulted only for a count of 0.
  if (impact.changed > 0) return Bar(impact.changed, largest, charset);
  switch (impact.proof) {
    case Decision::kYes:
      return "(it does on some sheet: found by proof)";
    case Decision::kNo:
      return "(it never does: proved)";
    case Decision::kUnknown:
      return "(not proved either way)";
    case Decision::kNotAsked:
      break;
  }
  return "";
}

std::string QuestionTable(const BalanceReport& report, Charset charset) {
  std::string out = "\nHow often another answer to a question changes the dominant creature, ";
  if (report.impact_sheets == report.sheets) {
    out += report.exhaustive
               ? (report.sheets == 1 ? std::string("on the only sheet")
                                     : "over all " + std::to_string(report.sheets) + " sheets")
               : "over the " + std::to_string(report.sheets) + " sheets played";
  } else {
    out += "over " + std::to_string(report.impact_sheets) + " of the " +
           std::to_string(report.sheets) + " sheets played (the first " +
           std::to_string(report.impact_first) + " and every " + Ordinal(report.impact_stride) +
           " after them)";
  }
  out += ":\n\n";

  // With 12 questions the numbers are padded to two columns, so the opening quotes line up.
  const std::size_t number_width = std::to_string(report.impact.size()).size();
  // The changes were counted on impact_sheets only; taking the share of all sheets would
  // understate it when just some were counted.
  const CountCell cell(report.impact_sheets);
  uint64_t largest = 0;
  for (const QuestionImpact& impact : report.impact) largest = std::max(largest, impact.changed);
  Table table(charset, {Align::kLeft, Align::kRight, Align::kLeft});
  table.Add({"question", PadLeft("sheets", cell.width(), charset)});
  for (std::size_t j = 0; j < report.impact.size(); ++j) {
    const QuestionImpact& impact = report.impact[j];
    table.Add({PadLeft(std::to_string(j + 1), number_width, charset) + " \"" +
                   ShownName(impact.text, charset) + "\"",
               cell(impact.changed), BarOrProof(impact, largest, charset)});
  }
  return out + table.Text();
}

}  // namespace

// Each section after the heading starts with its own line break, and a summary with nothing to
// tell is empty, so they can be joined without separators. The question table is left out when
// there are no questions, as it would be a heading over no rows.
std::string FormatBalance(const BalanceReport& report, Charset charset) {
  std::string out = Heading(report);
  out += Creatures(report, charset);
  out += SearchSummary(report);
  out += ProofSummary(report);
  if (!report.impact.empty()) out += QuestionTable(report, charset);
  return out;
}

}  // namespace checker
