// One answer sheet played as createst plays it, and why its verdict comes out as it does.
//
// ExplainSheet runs createst's own interview steps (interview/run_frame.h) on the loaded
// tables, with the console reading the keys and writing into a capture, and then reads off the
// tables what the verdict was made of: the user's totals and levels, every creature's score,
// the terms of the dominant and the secondary creature, and the numbers of the percentage and
// accuracy formulas. FormatExplanation writes that out for an author; the Explanation itself is
// plain data, so that other writers can be built on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/matching.h"
#include "profiles/profile_tables.h"

namespace checker {

// How the keys end the run.
enum class SheetEnd : uint8_t {
  kVerdict,     // every question got its answer: createst shows the verdict and the totals
  kEscape,      // escape was read while a question waited
  kInputEnded,  // the keys ran out (or a Ctrl-Z ended them) while a question waited
};

// A question the run showed.
struct AnsweredQuestion {
  int32_t number = 0;       // as createst numbers it, from 1
  int32_t listed = 0;       // options listed under it; 0: shown and passed without a key
  std::string keys;         // the keys read while it waited, the one that chose included
  int32_t chosen = -1;      // the option chosen, by its position among those listed (0 the
                            // first); -1 when none was (no options, or the run ended here)
  std::string chosen_text;  // that option's text, as stored
};

struct ProfileGroup {
  std::string name;
  int32_t user_max = 1;  // the largest absolute running total of the user in it, at least 1
};

struct ProfileStat {
  std::string name;
  int32_t group = 0;                  // index into Explanation::groups
  int32_t total = creast_u::NoValue;  // the user's total; NoValue when there is none
  bool moved = false;  // a chosen option moves it (a total of 32000 then reads as none)
  int32_t level = 0;   // the user's level u: total * 5 / user_max, 0 for a total of 0 or less
};

// One stat on which both the creature and the user have a value, and what it adds.
struct ScoreTerm : creast_u::StatTerm {
  int32_t stat = 0;  // index into Explanation::stats
};

struct CreatureTerms {
  int32_t creature = -1;  // index into Explanation::creatures; -1 when there is no such creature
  std::vector<ScoreTerm> terms;  // in stat order, as they are summed
  bool sum_wraps = false;        // the sum of the terms wraps around
  // The stats that count for nothing because only one side has a value: the creature (the
  // user has no total) or the user (the creature has no value).
  std::vector<int32_t> without_total, without_value;
};

struct ScoredCreature {
  std::string name;
  int32_t score = 0;
};

struct Explanation {
  std::string keys;  // as given
  // Why the sheet could not be played (the console failed); empty when it was.
  std::string failure;

  std::vector<AnsweredQuestion> questions;  // every question shown, in order
  SheetEnd end = SheetEnd::kVerdict;
  int32_t ended_at = 0;  // for kEscape and kInputEnded: the number of the question
  // With kVerdict: whether the pause before the totals read a key, and which; without one it
  // read the end of the input, which does as well.
  bool pause_read_key = false;
  char pause_key = 0;
  std::string unread;  // the keys after the last one read

  // Every byte createst writes for these keys: up to the end of the last question screen, and
  // after it (the verdict screen, "Press any key..." and the totals; nothing when the run ended
  // during a question).
  std::string question_screens;
  std::string verdict_screens;

  // The rest is filled with kVerdict only.
  std::vector<ProfileGroup> groups;
  std::vector<ProfileStat> stats;
  std::vector<ScoredCreature> creatures;  // in table order
  creast_u::RezCrea verdict;              // as createst computed and showed it
  CreatureTerms dominant, secondary;
  // When no creature scores above 0: the first with the highest score, for what keeps it down.
  CreatureTerms highest;
  // The verdict's numbers, as createst works them out from the scores.
  creast_u::VerdictFigures figures;
  // The creatures scoring above 0, and the others, which still count in the accuracy divisor;
  // the sum of what the scores above 0 have over the lowest (the divisor is that sum less the
  // lowest once for each creature at 0 or below).
  std::vector<int32_t> above_zero, zero_or_below;
  int32_t excess_over_lowest = 0;
};

// Plays the sheet typed as keys on the loaded tables, as createst does after loading: every
// user total absent and every group maximum 1 at the start, then the interview's own steps.
// Writes out what the console holds first, and binds it to the standard streams again at the
// end, as the program frame does. Leaves the user's profile and the selections of the sheet in
// the tables.
Explanation ExplainSheet(std::string_view keys);

}  // namespace checker
