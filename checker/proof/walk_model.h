// The answer walk of the loaded tables as sums over an answer sheet's choices, with bounds.
//
// A sheet chooses one option for each question asked (ListQuestions()). Options of one
// question whose effects are the same (the same values on each stat, in the same order on each
// stat) give the same profile, so they are one choice; a question whose options are all one
// choice is free: its effects apply on every sheet. Every choice of the other questions is a
// literal, true on the sheets that choose it; exactly one literal of each such question is
// true. Literals are numbered question by question, in interview order.
//
// On a stat where no running total can be 32000 or leave 32 bits (a plain stat), the user's
// running total after any effect is a linear form: a constant plus a value for each true
// literal. Its bounds over all sheets are exact, since each question adds its own choice's
// value. The walk of a plain stat is its moves: for each question whose options add to it, the
// running sums of the values each choice adds, after the running total before the question.
// The walk of any other stat is its steps in order, for a model to follow one by one.
//
// A group's maximum is the larger of 1 and the largest |running total| in it: the largest of
// every running total and its negation. Those that some other one is never below, or that never
// exceed a floor the maximum always reaches, are dropped; the maximum is the larger of the
// floor and the peaks left (GroupWalk::peaks), with the running totals of the group's stats
// that are not plain.
//
// Whether the program's 32-bit arithmetic can wrap anywhere on the way to the verdict is told
// by wraps(): a total beyond creast_u::kLargestSafeMagnitude in magnitude, or a creature level
// beyond -5..5 that makes a term or a score leave 32 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "checker/checks/questionnaire_check.h"

namespace checker::proof {

// The lowest and highest value a quantity takes over all sheets.
struct Bounds {
  int64_t low = 0;
  int64_t high = 0;
};

// A constant plus, for each true literal, its coefficient.
struct LinearForm {
  int64_t constant = 0;
  std::vector<int64_t> coefficient;  // by literal
  bool operator==(const LinearForm&) const = default;
};

// An asked question with at least two choices.
struct ChoiceQuestion {
  std::size_t asked;      // its index among the asked questions
  int32_t first_literal;  // its choices are literals first_literal to first_literal + count - 1
  int32_t count;
  std::vector<uint8_t> option_of;  // by choice: the first option (its position) that makes it
  std::vector<int32_t> choice_of;  // by choosable option (its position): its choice
};

// What one question adds to a plain stat.
struct Move {
  int32_t question;  // the ChoiceQuestion, or -1 for a free question (one choice)
  // By choice: the running sums of the values it adds, one after each value; empty when it
  // adds nothing.
  std::vector<std::vector<int64_t>> sums;
  Bounds before, after;  // of the stat's running total before and after the question
};

// One value added to a running total on the sheets where literal is true (-1: on every sheet).
struct Step {
  int32_t literal;
  int32_t value;
};

struct StatWalk {
  bool moved = false;             // some choosable option adds to it (a value of 0 included)
  bool plain = true;              // no running total on it can be 32000 or leave 32 bits
  bool always = false;            // a free question adds to it: the user has a value on every sheet
  std::vector<int32_t> touching;  // the literals whose choices add to it
  int64_t reach = 0;              // no running total on it goes beyond this in magnitude
  std::vector<Move> moves;        // when plain
  LinearForm total;               // when plain: its total (0 on sheets that leave it untouched)
  Bounds total_bounds;
  std::vector<Step> steps;  // every value added to it, in the order ApplySelections adds them
};

// A running total of a plain stat, or its negation, that may be the largest magnitude in its
// group: the group maximum is never below sign * (that running total) on any sheet.
struct Peak {
  int32_t stat;
  int32_t move;      // the running total before this move of the stat, plus the chosen
  int32_t position;  // choice's running sum at this position (or its last one, or 0)
  int64_t sign;      // 1 or -1
  LinearForm form;   // of the running total
  Bounds bounds;     // of sign * form
};

struct GroupWalk {
  std::vector<int32_t> stats;    // the stats of the group that some option moves
  int64_t floor = 1;             // the maximum is never below it
  std::vector<Peak> peaks;       // of plain stats, kept
  std::vector<int32_t> unplain;  // its moved stats that are not plain
  Bounds maximum;                // of the group maximum
};

class WalkModel {
 public:
  // From the loaded tables; asked is ListQuestions().
  explicit WalkModel(std::vector<ListedQuestion> asked);

  const std::vector<ListedQuestion>& asked() const { return asked_; }
  const std::vector<ChoiceQuestion>& questions() const { return questions_; }
  // The ChoiceQuestion of asked question j, or -1 when j is free.
  int32_t QuestionOf(std::size_t j) const { return question_of_[j]; }
  int32_t literals() const { return literals_; }
  const std::vector<StatWalk>& stats() const { return stats_; }
  const std::vector<GroupWalk>& groups() const { return groups_; }
  bool wraps() const { return wraps_; }

  // The creatures, and creature c's level on stat s (creast_u::Level), or nullopt when it has
  // no value there; levels are fixed, since creature values never change.
  int32_t creatures() const { return creatures_; }
  std::optional<int32_t> CreatureLevel(int32_t c, int32_t s) const {
    const std::size_t at = static_cast<std::size_t>(c) * stats_.size() + s;
    if (!valued_[at]) return std::nullopt;
    return creature_level_[at];
  }
  // Whether a sheet can give the user a value on stat s and some creature has one there: the
  // stats that can add to a score.
  bool Scored(int32_t s) const { return scored_[s]; }

  // The bounds of form over all sheets.
  Bounds BoundsOf(const LinearForm& form) const;

  // The sheet (one position per asked question) that makes the chosen literals true; chosen
  // holds one literal per ChoiceQuestion, in order. Free questions take their first option.
  std::vector<uint8_t> SheetOf(const std::vector<int32_t>& chosen) const;

 private:
  void FindChoices();
  // Walks stat s, adding to out the running totals that may be peaks.
  void WalkStat(int32_t s, std::vector<Peak>& out);
  // The least of sign_a * a + sign_b * b over all sheets.
  int64_t LeastOf(int64_t sign_a, const LinearForm& a, int64_t sign_b, const LinearForm& b) const;
  void PrunePeaks(GroupWalk& group, std::vector<Peak> candidates) const;
  void FindCreatureLevels();
  bool FindWrap() const;

  std::vector<ListedQuestion> asked_;
  std::vector<ChoiceQuestion> questions_;
  std::vector<int32_t> question_of_;
  int32_t literals_ = 0;
  // By asked question and choice: the effects of the choice's options, (stat, value) in the
  // order they apply on each stat.
  std::vector<std::vector<std::vector<std::pair<int32_t, int32_t>>>> choice_effects_;
  std::vector<StatWalk> stats_;
  std::vector<GroupWalk> groups_;
  bool wraps_ = false;
  int32_t creatures_ = 0;
  std::vector<uint8_t> valued_;          // by creature, then stat
  std::vector<int32_t> creature_level_;  // likewise
  std::vector<uint8_t> scored_;          // by stat
};

}  // namespace checker::proof
