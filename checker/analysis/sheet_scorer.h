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
// a fine score, with the user's levels not rounded down, which moves with every answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/analysis/sheet_scorer_detail.h"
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
  const std::vector<int32_t>& scores() const { return sheet_.scores; }
  // Whether the sums are taken in 16-bit lanes.
  bool narrow() const { return tables_.narrow; }

  // Makes choices the base sheet of ScoreNeighbour and returns its outcome, equal to Score's;
  // its scores are in base_scores(), not scores().
  SheetOutcome SetBase(const uint8_t* choices);
  // The same, and also works out the base sheet's fine scores for ScoreFineNeighbour.
  SheetOutcome SetFineBase(const uint8_t* choices);
  const std::vector<uint8_t>& base_choices() const { return base_.choices; }
  // Every creature's score on the base sheet.
  const std::vector<int32_t>& base_scores() const { return base_.scores; }
  // Every creature's fine score on the base sheet set by SetFineBase: in units of 1/65536 of a
  // point, from the unrounded user levels.
  const std::vector<int64_t>& base_fine_scores() const { return base_.fine_scores; }

  // The outcome of the base sheet with the answer to asked question j changed to choice, equal
  // to Score's on that sheet; the base stays. Its scores are in neighbour_scores().
  SheetOutcome ScoreNeighbour(std::size_t j, uint8_t choice);
  // The same, and also its fine scores, in neighbour_fine_scores(); needs a base set by
  // SetFineBase.
  SheetOutcome ScoreFineNeighbour(std::size_t j, uint8_t choice);
  // Makes the neighbour scored last by ScoreFineNeighbour the base sheet, as SetFineBase would
  // with its choices, redoing only what the changed answer touched; returns its outcome.
  SheetOutcome TakeFineNeighbour();
  const std::vector<int32_t>& neighbour_scores() const { return near_.scores; }
  const std::vector<int64_t>& neighbour_fine_scores() const { return near_.fine_scores; }

 private:
  sheet_scorer_detail::Tables tables_;
  sheet_scorer_detail::SheetState sheet_;
  sheet_scorer_detail::BaseSheet base_;
  sheet_scorer_detail::NeighbourScratch near_;
};

}  // namespace checker
