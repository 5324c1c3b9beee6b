#include "checker/analysis/balance.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>

#include "checker/report/output_charset.h"
#include "checker/analysis/random.h"
#include "checker/analysis/rare_search.h"
#include "checker/analysis/task_pool.h"
#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"

namespace checker {
namespace {

// On a sheet of the question table every other answer to every question is scored (up to the
// first that changes the dominant creature): that costs about what scoring 3 + 2/3 * A sheets
// costs, for A other answers in all. The table takes one sheet in StrideFor(A), which adds
// about a tenth to the time of play.
uint64_t StrideFor(uint64_t alternatives) { return 30 + 5 * alternatives; }
// The table also counts the first sheets played, so that a short report has one too: up to
// 1000, and no more than make some 100000 other answers scored.
uint64_t FirstCounted(uint64_t alternatives) {
  return std::clamp<uint64_t>(100000 / std::max<uint64_t>(1, alternatives), 100, 1000);
}
// A question that never changed the dominant creature is warned about only once the table
// counts at least this many sheets (or every sheet there is): fewer say little.
constexpr uint64_t kLeastCounted = 500;

// The search gives each climb at least this many sheets to score.
constexpr uint64_t kLeastStartBudget = 4096;

constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

// What one thread gathers while it plays blocks of sheets.
struct Tally {
  Tally(const SheetScorer& prototype, std::size_t questions, std::size_t creatures)
      : scorer(prototype),
        choices(questions, 0),
        dominant(creatures, 0),
        secondary(creatures, 0),
        first_at(creatures, kNone),
        first_choices(creatures),
        changed(questions, 0) {}

  SheetScorer scorer;
  std::vector<uint8_t> choices;
  std::vector<uint64_t> dominant, secondary;
  uint64_t no_dominant = 0;
  std::vector<uint64_t> first_at;  // by creature: the first sheet it wins, kNone for none
  std::vector<std::vector<uint8_t>> first_choices;
  std::vector<uint64_t> changed;  // by question, over the sheets of the question table
  uint64_t impact_sheets = 0;
};

// How the sheets are played.
struct Play {
  const std::vector<ListedQuestion>& asked;
  uint64_t sheets;
  bool exhaustive;
  uint64_t seed;
  bool sample_impact;  // count the question table on the first sheets and every stride-th
  uint64_t first;
  uint64_t stride;
  std::vector<int8_t>* outcomes;  // by sheet: the dominant creature, when kept
};

void PlayBlock(const Play& play, Tally& tally, uint64_t block) {
  const uint64_t begin = block * kBlockSheets;
  const uint64_t end = std::min(begin + kBlockSheets, play.sheets);
  const std::vector<ListedQuestion>& asked = play.asked;
  const std::size_t questions = asked.size();
  uint8_t* choices = tally.choices.data();
  if (play.exhaustive) {
    // The sheet numbered begin in key string order: the last question changes fastest.
    uint64_t rest = begin;
    for (std::size_t j = questions; j > 0; --j) {
      const auto choosable = static_cast<uint64_t>(asked[j - 1].choosable);
      choices[j - 1] = static_cast<uint8_t>(rest % choosable);
      rest /= choosable;
    }
  }
  Random random(DerivedSeed(play.seed, block));
  // The next sheet of the question table after the first ones: a multiple of the stride.
  uint64_t next_counted = play.sample_impact ? (begin + play.stride - 1) / play.stride * play.stride
                                             : std::numeric_limits<uint64_t>::max();
  for (uint64_t sheet = begin; sheet < end; ++sheet) {
    if (!play.exhaustive) {
      for (std::size_t j = 0; j < questions; ++j) {
        choices[j] = static_cast<uint8_t>(random.Below(static_cast<uint32_t>(asked[j].choosable)));
      }
    } else if (sheet > begin) {
      std::size_t j = questions;
      while (j > 0 && ++choices[j - 1] == asked[j - 1].choosable) choices[--j] = 0;
    }
    bool counted = sheet == next_counted;
    if (counted) {
      next_counted += play.stride;
    } else {
      counted = play.sample_impact && sheet < play.first;
    }
    const SheetOutcome outcome =
        counted ? tally.scorer.SetBase(choices) : tally.scorer.Score(choices);
    if (play.outcomes != nullptr) (*play.outcomes)[sheet] = static_cast<int8_t>(outcome.dominant);
    if (counted) {
      ++tally.impact_sheets;
      for (std::size_t j = 0; j < questions; ++j) {
        for (int32_t c = 0; c < asked[j].choosable; ++c) {
          if (c == choices[j]) continue;
          if (tally.scorer.ScoreNeighbour(j, static_cast<uint8_t>(c)).dominant !=
              outcome.dominant) {
            ++tally.changed[j];
            break;
          }
        }
      }
    }
    if (outcome.dominant < 0) {
      ++tally.no_dominant;
      continue;
    }
    ++tally.dominant[outcome.dominant];
    if (outcome.secondary >= 0) ++tally.secondary[outcome.secondary];
    // A thread takes its blocks in order, so its first win of a creature is its earliest.
    if (tally.first_at[outcome.dominant] == kNone) {
      tally.first_at[outcome.dominant] = sheet;
      tally.first_choices[outcome.dominant].assign(choices, choices + questions);
    }
  }
}

// The sheets on which another answer to question j changes the dominant creature, from the
// dominant creature of every sheet: the sheets that differ from one only in that answer lie
// stride apart in a run of choosable * stride sheets, and all of them count when their
// dominant creatures are not all the same.
uint64_t ChangedByQuestion(const std::vector<int8_t>& outcomes,
                           const std::vector<ListedQuestion>& asked, std::size_t j) {
  uint64_t stride = 1;
  for (std::size_t i = j + 1; i < asked.size(); ++i) {
    stride *= static_cast<uint64_t>(asked[i].choosable);
  }
  const auto choosable = static_cast<uint64_t>(asked[j].choosable);
  const uint64_t run = choosable * stride;
  constexpr uint64_t kPiece = 4096;
  std::vector<uint8_t> differs(kPiece);
  uint64_t changed = 0;
  for (uint64_t start = 0; start + run <= outcomes.size(); start += run) {
    for (uint64_t from = 0; from < stride; from += kPiece) {
      const std::size_t length = static_cast<std::size_t>(std::min(kPiece, stride - from));
      std::fill(differs.begin(), differs.begin() + static_cast<std::ptrdiff_t>(length), 0);
      const int8_t* first = &outcomes[start + from];
      for (uint64_t k = 1; k < choosable; ++k) {
        const int8_t* other = first + k * stride;
        for (std::size_t i = 0; i < length; ++i) differs[i] |= other[i] != first[i];
      }
      uint64_t differing = 0;
      for (std::size_t i = 0; i < length; ++i) differing += differs[i];
      changed += differing * choosable;
    }
  }
  return changed;
}

// Creatures with no value on any stat that an option a key can choose moves.
std::vector<bool> NeverScoring(const std::vector<ListedQuestion>& asked) {
  std::vector<bool> choosable(creaques::OptionCount, false);
  for (const ListedQuestion& q : asked) {
    for (int32_t i = 0; i < q.choosable; ++i) choosable[q.first_option + i] = true;
  }
  std::vector<bool> moved(creast_u::StatCount, false);
  for (int32_t e = 0; e < creaques::EffectCount; ++e) {
    if (choosable[creaques::Effects[e].option]) moved[creaques::Effects[e].stat] = true;
  }
  std::vector<bool> never(creast_u::CreatureCount, true);
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
    for (int32_t s = 0; s < creast_u::StatCount; ++s) {
      if (moved[s] && creast_u::CreatureValues[c][s] != creast_u::NoValue) never[c] = false;
    }
  }
  return never;
}

void Search(BalanceReport& report, const std::vector<ListedQuestion>& asked,
            const SheetScorer& prototype, uint32_t jobs, Progress* progress) {
  std::vector<int32_t> targets;
  const std::vector<bool> never = NeverScoring(asked);
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    if (report.dominant[c] > 0) continue;
    if (never[c]) {
      report.search[c].state = SearchState::kNeverScores;
    } else {
      targets.push_back(static_cast<int32_t>(c));
    }
  }
  if (targets.empty()) return;

  // The budget: as many sheets as were played, shared out among the creatures, and each
  // creature's among its climbs.
  const uint64_t budget = std::max<uint64_t>(1, report.sheets / targets.size());
  const auto starts =
      static_cast<uint32_t>(std::clamp<uint64_t>(budget / kLeastStartBudget, 1, kMostSearchStarts));
  report.search_budget = budget;
  report.search_starts = starts;
  report.search_seed = report.seed;
  auto start_budget = [&](uint32_t start) {
    return budget / starts + (start < budget % starts ? 1 : 0);
  };

  // A climb gives up once an earlier climb for the same creature has found a sheet: the
  // earliest climb that finds one is the one reported, whatever the threads did.
  const uint64_t tasks = uint64_t{starts} * targets.size();
  std::vector<std::atomic<uint32_t>> first_found(targets.size());
  for (std::atomic<uint32_t>& found : first_found) found = starts;
  std::vector<ClimbResult> climbs(tasks);
  std::atomic<uint64_t> scored{0};
  std::vector<SheetScorer> scorers(WorkersFor(jobs, tasks), prototype);
  RunTasks(
      jobs, tasks,
      [&](uint32_t worker, uint64_t task) {
        const std::size_t t = task / starts;
        const auto start = static_cast<uint32_t>(task % starts);
        if (first_found[t].load() < start) return;
        const uint64_t seed =
            DerivedSeed(report.search_seed, uint64_t{kMostSearchStarts} * targets[t] + start);
        climbs[task] =
            ClimbToDominant(scorers[worker], asked, targets[t], seed, start_budget(start),
                            [&] { return first_found[t].load() < start; });
        scored += start_budget(start);
        if (!climbs[task].found) return;
        uint32_t found = first_found[t].load();
        while (start < found && !first_found[t].compare_exchange_weak(found, start)) {
        }
      },
      [&] {
        if (progress != nullptr) progress->Show("searched", scored.load(), targets.size() * budget);
      });

  SheetScorer& check = scorers[0];
  for (std::size_t t = 0; t < targets.size(); ++t) {
    CreatureSearch& search = report.search[targets[t]];
    const uint32_t found = first_found[t].load();
    search.state = SearchState::kNotFound;
    search.scored = budget;
    if (found == starts) continue;
    const ClimbResult& climb = climbs[t * starts + found];
    // The climb's sheet, played in full once more.
    if (check.Score(climb.choices.data()).dominant != targets[t]) continue;
    search.state = SearchState::kFound;
    search.keys = SheetKeys(climb.choices);
    search.scored = climb.scored;
    for (uint32_t start = 0; start < found; ++start) search.scored += start_budget(start);
  }
}

}  // namespace

BalanceReport MeasureBalance(const BalanceSettings& settings) {
  const std::vector<ListedQuestion> asked = ListQuestions();
  BalanceReport report;
  const std::size_t creatures = static_cast<std::size_t>(creast_u::CreatureCount);
  for (std::size_t c = 0; c < creatures; ++c) {
    report.creatures.push_back(creast_u::Creatures[c].name);
  }
  report.dominant.assign(creatures, 0);
  report.secondary.assign(creatures, 0);
  report.example.assign(creatures, std::nullopt);
  report.search.assign(creatures, CreatureSearch{});
  for (const ListedQuestion& q : asked) {
    report.impact.push_back(QuestionImpact{q.question, creaques::Questions[q.question], 0});
  }

  // How many sheets there are, exactly while that stays within the limit.
  const uint64_t limit = std::max<uint64_t>(1, settings.limit);
  uint64_t count = 1;
  double possible = 1;
  uint64_t alternatives = 0;  // other answers on one sheet
  for (const ListedQuestion& q : asked) {
    // 1024 options make at most some 10^163 sheets, well within a double.
    possible *= q.choosable;
    const auto choosable = static_cast<uint64_t>(q.choosable);
    count = count > limit / choosable ? limit + 1 : count * choosable;
    alternatives += choosable - 1;
  }
  report.exhaustive = count <= limit;
  report.possible = possible;
  report.sheets = report.exhaustive ? count : limit;
  report.seed = report.exhaustive ? 0 : kBalanceSeed;
  const uint32_t jobs = settings.jobs == 0 ? OnlineProcessors() : settings.jobs;

  // The question table comes from the outcomes of all sheets when they can be kept, and
  // otherwise from every stride-th sheet played.
  const bool keep = report.exhaustive && report.sheets <= settings.most_kept_outcomes;
  std::vector<int8_t> outcomes(keep ? report.sheets : 0);
  const uint64_t stride = keep ? 1 : StrideFor(alternatives);
  const uint64_t first = keep ? 0 : FirstCounted(alternatives);
  const Play play{asked, report.sheets, report.exhaustive,         report.seed, !keep,
                  first, stride,        keep ? &outcomes : nullptr};

  const SheetScorer prototype(asked);
  const uint64_t blocks = (report.sheets + kBlockSheets - 1) / kBlockSheets;
  std::vector<Tally> tallies(WorkersFor(jobs, blocks), Tally(prototype, asked.size(), creatures));
  std::atomic<uint64_t> played{0};
  Progress* progress = settings.progress;
  RunTasks(
      jobs, blocks,
      [&](uint32_t worker, uint64_t block) {
        PlayBlock(play, tallies[worker], block);
        played += std::min(kBlockSheets, report.sheets - block * kBlockSheets);
      },
      [&] {
        if (progress != nullptr) progress->Show("played", played.load(), report.sheets);
      });

  std::vector<uint64_t> first_at(creatures, kNone);
  for (const Tally& tally : tallies) {
    report.no_dominant += tally.no_dominant;
    for (std::size_t c = 0; c < creatures; ++c) {
      report.dominant[c] += tally.dominant[c];
      report.secondary[c] += tally.secondary[c];
      if (tally.first_at[c] < first_at[c]) {
        first_at[c] = tally.first_at[c];
        report.example[c] = SheetKeys(tally.first_choices[c]);
      }
    }
    for (std::size_t j = 0; j < asked.size(); ++j) report.impact[j].changed += tally.changed[j];
    report.impact_sheets += tally.impact_sheets;
  }
  report.impact_stride = stride;
  report.impact_first = keep ? report.sheets : std::min(report.sheets, first);
  if (keep) {
    report.impact_sheets = report.sheets;
    RunTasks(
        jobs, asked.size(),
        [&](uint32_t, uint64_t j) {
          report.impact[j].changed = ChangedByQuestion(outcomes, asked, j);
        },
        [] {});
  }

  if (!report.exhaustive) Search(report, asked, prototype, jobs, progress);
  if (progress != nullptr) progress->Clear();
  return report;
}

BalanceReport MeasureBalance(uint64_t limit) {
  BalanceSettings settings;
  settings.limit = limit;
  return MeasureBalance(settings);
}

bool EveryCreatureWins(const BalanceReport& report) {
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    if (!report.example[c] && report.search[c].state != SearchState::kFound) return false;
  }
  return true;
}

namespace {

// "on any of 1000 sheets played", "on the only sheet played".
std::string SheetsCounted(uint64_t sheets) {
  return sheets == 1 ? "on the only sheet played"
                     : "on any of " + std::to_string(sheets) + " sheets played";
}

}  // namespace

void ReportBalanceFindings(const BalanceReport& report, CheckResult& result) {
  if ((report.exhaustive && report.impact_sheets == report.sheets) ||
      report.impact_sheets >= kLeastCounted) {
    for (const QuestionImpact& impact : report.impact) {
      if (impact.changed > 0) continue;
      result.list.Report(
          Cause::kQuestionNeverMatters,
          Place{DataFile::kQuestions, result.question_places[impact.question].keyword_at},
          "no answer to this question changed the dominant creature " +
              SheetsCounted(report.impact_sheets));
    }
  }
  result.Refresh();
}

namespace {

std::string Percent(uint64_t count, uint64_t total) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%",
                total == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(total));
  return text;
}

// Text already written out with Shown, padded to width columns.
std::string PadRight(std::string text, std::size_t width) {
  std::size_t columns = ShownWidth(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

// A name or text from the data files as the report shows it: written out, and cut when it is
// very long.
std::string ShownName(const std::string& name) {
  constexpr std::size_t kLongest = 40;
  return Shown(name.size() <= kLongest ? name : name.substr(0, kLongest - 3) + "...");
}

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// The columns of the longest bar.
constexpr uint64_t kBarColumns = 20;

// A bar as long as count is against largest, which fills kBarColumns columns; in eighths of a
// column with UTF-8 block characters, else in whole columns of '#'. Any count above 0 shows.
std::string Bar(uint64_t count, uint64_t largest) {
  if (count == 0 || largest == 0) return "";
  const bool blocks = OutputCharset() == Charset::kUtf8;
  const uint64_t steps = kBarColumns * (blocks ? 8 : 1);
  // Rounded to the nearest step; counts are at most 10^12, so nothing overflows.
  const uint64_t length = std::max<uint64_t>(1, (2 * count * steps + largest) / (2 * largest));
  if (!blocks) return std::string(length, '#');
  static constexpr const char* kEighths[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  std::string bar;
  for (uint64_t i = 0; i < length / 8; ++i) bar += "█";
  return bar + kEighths[length % 8];
}

// A line of a table: its columns, then the bar after two blanks when there is one.
std::string WithBar(const std::string& line, const std::string& bar) {
  return bar.empty() ? line + "\n" : line + "  " + bar + "\n";
}

std::string ExampleLine(const BalanceReport& report, std::size_t c) {
  if (report.example[c]) {
    return report.example[c]->empty() ? "(no keys: no question asks for one)" : *report.example[c];
  }
  const CreatureSearch& search = report.search[c];
  switch (search.state) {
    case SearchState::kFound:
      return *search.keys + " (found by search)";
    case SearchState::kNotFound:
      return "none found among " + std::to_string(report.sheets) + " sheets played and " +
             std::to_string(search.scored) + " searched";
    case SearchState::kNeverScores:
      return "none: no answer sheet makes it dominant (no option moves a stat it has a value "
             "on)";
    case SearchState::kNotNeeded:
      break;
  }
  return "none: no answer sheet makes it dominant";
}

// "2nd", "11th", "37th".
std::string Ordinal(uint64_t n) {
  const uint64_t tens = n % 100, ones = n % 10;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : ones == 1              ? "st"
                       : ones == 2              ? "nd"
                       : ones == 3              ? "rd"
                                                : "th";
  return std::to_string(n) + suffix;
}

std::string QuestionTable(const BalanceReport& report) {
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

  std::vector<std::string> labels;
  const std::size_t number_width = std::to_string(report.impact.size()).size();
  std::size_t label_width = std::string_view("question").size();
  for (std::size_t j = 0; j < report.impact.size(); ++j) {
    labels.push_back(PadLeft(std::to_string(j + 1), number_width) + " \"" +
                     ShownName(report.impact[j].text) + "\"");
    label_width = std::max(label_width, ShownWidth(labels.back()));
  }
  const std::size_t count_width = std::to_string(report.impact_sheets).size();
  const std::size_t cell_width = count_width + 2 + std::string_view("100.00%").size();
  uint64_t largest = 0;
  for (const QuestionImpact& impact : report.impact) largest = std::max(largest, impact.changed);
  out += PadRight("question", label_width) + "  " + PadLeft("sheets", cell_width) + "\n";
  for (std::size_t j = 0; j < report.impact.size(); ++j) {
    const uint64_t changed = report.impact[j].changed;
    out += WithBar(
        PadRight(labels[j], label_width) + "  " + PadLeft(std::to_string(changed), count_width) +
            "  " + PadLeft(Percent(changed, report.impact_sheets), cell_width - count_width - 2),
        Bar(changed, largest));
  }
  return out;
}

}  // namespace

std::string FormatBalance(const BalanceReport& report) {
  std::string out;
  if (report.exhaustive) {
    out += "Outcome balance over " +
           (report.sheets == 1 ? std::string("the only answer sheet")
                               : "all " + std::to_string(report.sheets) + " answer sheets") +
           "\n";
  } else {
    char possible[32];
    std::snprintf(possible, sizeof possible, "%.3g", report.possible);
    out += "Outcome balance over " + std::to_string(report.sheets) +
           " random answer sheets (seed " + std::to_string(report.seed) + ") of about " + possible +
           " possible\n";
  }

  // Columns: the creature's name, then for dominant and secondary a count and its share, then
  // a bar of the dominant share.
  std::vector<std::string> names;
  for (const std::string& name : report.creatures) names.push_back(ShownName(name));
  std::size_t name_width = std::string_view("creature").size();
  for (const std::string& name : names) name_width = std::max(name_width, ShownWidth(name));
  const std::size_t count_width = std::to_string(report.sheets).size();
  const std::size_t cell_width = count_width + 2 + std::string_view("100.00%").size();
  auto cell = [&](uint64_t count) {
    return PadLeft(std::to_string(count), count_width) + "  " +
           PadLeft(Percent(count, report.sheets), cell_width - count_width - 2);
  };
  uint64_t largest = 0;
  for (uint64_t count : report.dominant) largest = std::max(largest, count);
  out += "\n" + PadRight("creature", name_width) + "  " + PadLeft("dominant", cell_width) + "  " +
         PadLeft("secondary", cell_width) + "\n";
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    out += WithBar(PadRight(names[c], name_width) + "  " + cell(report.dominant[c]) + "  " +
                       cell(report.secondary[c]),
                   Bar(report.dominant[c], largest));
  }
  out += "no dominant creature on " + std::to_string(report.no_dominant) +
         (report.no_dominant == 1 ? " sheet (" : " sheets (") +
         Percent(report.no_dominant, report.sheets) + ")\n";

  out += "\nA sheet that makes each creature dominant, as the keys typed:\n";
  std::size_t searched = 0, found = 0;
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    out += PadRight(names[c], name_width) + "  " + ExampleLine(report, c) + "\n";
    const SearchState state = report.search[c].state;
    searched += state == SearchState::kFound || state == SearchState::kNotFound;
    found += state == SearchState::kFound;
  }
  if (searched > 0) {
    out += "\nNo random sheet made " +
           (searched == 1 ? std::string("1 creature") : std::to_string(searched) + " creatures") +
           " dominant, so a search looked for a sheet for " +
           (searched == 1 ? std::string("it") : "each") +
           ": hill climbing over one-answer changes that raise the creature's margin over the "
           "others, from random sheets (seed " +
           std::to_string(report.search_seed) + ") in " + std::to_string(report.search_starts) +
           (report.search_starts == 1 ? " climb" : " climbs") + ", scoring at most " +
           std::to_string(report.search_budget) + " sheets for each creature; it found " +
           std::to_string(found) + ".\n";
  }

  if (!report.impact.empty()) out += QuestionTable(report);
  return out;
}

}  // namespace checker
