// The proof's part of the balance report: what the sheets played and searched left open,
// decided exactly (proof.h).
//
// Each creature that no sheet played or searched made dominant, and that options can give a
// score, is decided: a sheet that makes it dominant, or a proof that there is none with what
// blocks it. When every sheet was played, those creatures are known to be dominant on no sheet
// already, and the proof finds what blocks them. Each question whose answer changed the
// dominant creature on no sheet counted is decided as well; when every sheet was played and
// counted, that is proof enough.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/analysis/balance.h"
#include "checker/analysis/progress.h"

namespace checker {

struct BalanceProofSettings {
  double seconds = 30;           // the time for all of it
  uint32_t jobs = 1;             // threads; 0 for one per online processor
  Progress* progress = nullptr;  // told how far the proof has got, when set
};

// Fills report's proof and its questions' decisions for the loaded tables.
void DecideBalance(BalanceReport& report, const BalanceProofSettings& settings);

// By creature of the loaded tables: whether its terms alone show that no sheet makes it
// dominant (term_bounds.h), so that the balance's search can pass it over
// (BalanceSettings::passed_over) and leave it to DecideBalance.
std::vector<bool> DominantOnNoSheetByTerms();

// The progress of the balance's play and search, told on to next with the proof's time after
// them counted in the time left while creatures are still to be searched for: those that the
// search does not find are the proof's.
class ProgressBeforeProof : public Progress {
 public:
  ProgressBeforeProof(Progress* next, double proof_seconds)
      : next_(next), proof_seconds_(proof_seconds) {}
  void Show(const Stage& stage) override;
  void Clear() override {
    if (next_ != nullptr) next_->Clear();
  }

 private:
  Progress* next_;
  double proof_seconds_;
};

}  // namespace checker
