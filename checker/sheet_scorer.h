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
// 429496729 in magnitude on any sheet, so user levels 0..5), the same sums are taken in 16-bit
// lanes, twice as many at a time. Tests hold SheetScorer equal to PlaySheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/questionnaire_check.h"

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
};

}  // namespace checker
