// Playing answer sheets: the outcome of an interview for a given choice of options.
//
// An answer sheet chooses one option for every question that an interview asks a key for,
// given as the position of the chosen option among those listed (0 for the first); as keys,
// that is the key a user types for each of those questions in turn ('1' for the first).
//
// PlaySheet plays a sheet through the interview's own calls. SheetScorer gives the same
// outcome many times faster for one sheet after another: what stays the same from sheet to
// sheet (the questions listed, the creature levels) it works out once; for each sheet it
// applies only the effects of the chosen options, computes the user's level on each stat once
// instead of once per creature, and scores all creatures in one pass of vector operations. The
// arithmetic is that of CreatureScore and ComputeVerdict, 32-bit and wrapping. When the data
// keep every level in its normal range (creature levels -5..5, and no user total beyond
// creast_u::kLargestSafeMagnitude in magnitude on any sheet, so user levels 0..5), the same
// sums are taken in 16-bit lanes, twice as many at a time. Tests hold SheetScorer equal to
// PlaySheet.
//
// It also scores the neighbours of a base sheet, the sheets that differ from it in one answer,
// without playing them in full: a changed answer undoes the effects of one option and applies
// those of another, which touch a few stats; only those stats' running totals are redone (in
// sheet order, so that a group maximum reached on the way is the same), and only the stats
// whose user level changes are rescored, which are those stats, or every stat of a group whose
// maximum changes. For the search for a sheet that makes a creature dominant it can also keep
// a finer score, with the user's levels not rounded down, which moves with every answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/checks/questionnaire_check.h"

namespace checker {

// Who wins on one sheet: creature indices, -1 for none.
struct SheetOutcome {
  int32_t dominant;
  int32_t secondary;
  bool operator==(const SheetOutcome&) const = default;
};

// The keys a user types for the choices.
std::string SheetKeys(const std::vector<uint8_t>& choices);

// Plays the sheet as an interview of the loaded tables would: a fresh user profile (every
// total absent, every group maximum 1), the question walk with the chosen options selected,
// ApplySelections and ComputeVerdict. Leaves the user's profile in the module tables.
SheetOutcome PlaySheet(const std::vector<uint8_t>& choices);

class SheetScorer {
 public:
  // Takes what it needs from the tables as the loaders fill them (each effect belongs to the
  // latest option, so effects are stored in option order); asked is ListQuestions().
  explicit SheetScorer(std::vector<ListedQuestion> asked);

  // The outcome of the sheet (one choice per asked question), equal to PlaySheet's.
  SheetOutcome Score(const uint8_t* choices);

  // Every creature's score on the sheet scored last, as CreatureScore gives it.
  const std::vector<int32_t>& scores() const { return scores_; }

  // Whether the sums are taken in 16-bit lanes.
  bool narrow() const { return narrow_; }

  // Makes choices the base sheet of ScoreNeighbour and returns its outcome, equal to Score's
  // (its scores are in base_scores(), not scores()); with fine, also works out its fine scores.
  SheetOutcome SetBase(const uint8_t* choices, bool fine = false);
  const std::vector<uint8_t>& base_choices() const { return base_choices_; }
  // Every creature's score on the base sheet, and its fine score (units of 1/65536 of a point,
  // from the unrounded user levels) when SetBase was asked for it.
  const std::vector<int32_t>& base_scores() const { return base_scores_; }
  const std::vector<int64_t>& base_fine_scores() const { return base_fine_; }

  // The outcome of the base sheet with the answer to asked question j changed to choice, equal
  // to Score's on that sheet; the base stays. Its scores (and fine scores, with fine, which
  // needs a base set with fine) are in neighbour_scores() and neighbour_fine_scores().
  SheetOutcome ScoreNeighbour(std::size_t j, uint8_t choice, bool fine = false);
  const std::vector<int32_t>& neighbour_scores() const { return neighbour_scores_; }
  const std::vector<int64_t>& neighbour_fine_scores() const { return neighbour_fine_; }

  // The ranking of ComputeVerdict (creast_u::Ranking) over scores, one per creature.
  static SheetOutcome Rank(const int32_t* scores, int32_t creatures);

 private:
  void ApplyChoices(const uint8_t* choices);
  void ScoreWide();
  void ScoreNarrow();

  std::vector<ListedQuestion> asked_;
  bool narrow_ = true;
  int32_t creatures_;
  int32_t stats_;
  // The effects of each option, in table order: those of option o are effect_begin_[o] up to
  // effect_begin_[o + 1].
  std::vector<int32_t> effect_begin_;
  struct PackedEffect {
    int16_t stat;
    int16_t group;
    int32_t value;
  };
  std::vector<PackedEffect> effects_;
  std::vector<int32_t> group_;       // by stat
  std::vector<int32_t> user_total_;  // the user's profile on the sheet, by stat
  std::vector<int32_t> user_max_;    // and by group

  // The creature levels and the user's levels, by creature and by stat, padded with lanes that
  // have no value: 32-bit (wide) and 16-bit (narrow). "has" lanes are all ones where there is a
  // value and 0 elsewhere.
  int32_t wide_stride_, narrow_stride_;
  std::vector<int32_t> level_, has_value_, user_level_, user_has_;
  std::vector<int16_t> level16_, has_value16_, user_level16_, user_has16_;
  std::vector<int32_t> scores_;

  // For the neighbours. For each stat, the asked questions whose options move it, in sheet
  // order, each with the values its options add to the stat, in effect order: step k of stat s
  // (k from stat_steps_begin_[s] up to stat_steps_begin_[s + 1]) is question
  // stat_steps_[k].asked, and the values of its option i are
  // step_values_[step_offsets_[stat_steps_[k].offsets + i]] up to the next offset. For each
  // option, the stats it moves with their steps: those of option o are option_stats_begin_[o]
  // up to option_stats_begin_[o + 1]. The stats of each group likewise. Creature levels and
  // "has" lanes by stat, then creature.
  struct StatStep {
    int32_t asked;
    int32_t offsets;
  };
  struct OptionStat {
    int32_t stat;
    int32_t step;
  };
  std::vector<int32_t> stat_steps_begin_;
  std::vector<StatStep> stat_steps_;
  std::vector<int32_t> step_offsets_, step_values_;
  std::vector<int32_t> option_stats_begin_;
  std::vector<OptionStat> option_stats_;
  std::vector<int32_t> group_stats_begin_, group_stats_;
  std::vector<int32_t> level_by_stat_, has_by_stat_;
  // By stat: whether no running total on it can reach 32000 in magnitude (the magnitudes of
  // all the values a key can add to it sum to less), so that it never reads as no value on the
  // way nor wraps: the running total is the plain sum of the values added so far.
  std::vector<uint8_t> plain_;

  // Redoes stat s's running total over the chosen options, with question j's answer taken as
  // choice (j past the last for none), into total and peak (the largest magnitude reached, at
  // least 1).
  void RunStat(int32_t s, std::size_t j, uint8_t choice, int32_t& total, int32_t& peak) const;
  // The same for a plain stat whose step k is the changed question's, from what SetBase kept.
  void RunPlainStat(int32_t s, int32_t k, uint8_t choice, int32_t& total, int32_t& peak) const;

  // The base sheet: its choices, each stat's total, peak, level, "has" and fine level and how
  // many values were added to it, each group's maximum, and each stat's terms for every
  // creature (by stat, then creature). By step, for plain stats: the running total and the peak
  // before the step, and the largest and smallest running totals in the steps after it.
  std::vector<uint8_t> base_choices_;
  std::vector<int32_t> base_total_, base_peak_, base_level_, base_has_, base_max_, base_count_;
  std::vector<int32_t> base_step_run_, base_step_peak_, base_after_high_, base_after_low_;
  std::vector<int64_t> base_fine_level_;
  std::vector<uint32_t> base_terms_;
  std::vector<int64_t> base_fine_terms_;
  std::vector<int32_t> base_scores_;
  std::vector<int64_t> base_fine_;
  SheetOutcome base_outcome_{-1, -1};

  // Scratch of ScoreNeighbour: the stats and groups the changed answer touches (marked with the
  // current round), their new totals, peaks and maxima; the stats whose level changes.
  uint32_t round_ = 0;
  std::vector<uint32_t> stat_mark_, group_mark_;
  std::vector<int32_t> touched_stats_, touched_groups_;
  std::vector<int32_t> new_total_, new_peak_, new_max_;
  void Consider(int32_t s, int32_t total, int32_t most, bool fine);
  struct Changed {
    int32_t stat;
    int32_t level;
    int32_t has;
    int64_t fine_level;
  };
  std::vector<Changed> changed_;
  std::vector<int32_t> neighbour_scores_;
  std::vector<uint32_t> neighbour_sums_;
  std::vector<int64_t> neighbour_fine_;
};

}  // namespace checker
