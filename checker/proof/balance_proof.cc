/*
 * Takes from a balance report the creatures and questions that play and search left open, has
 * proof::Prove decide them within one time limit, and writes the decisions back into the same
 * report. DecideBalance goes in order: it selects the open items, translates the settings, runs
 * the proof, then maps the proof's states to the report's own enums with the helpers at the top.
 * DominantOnNoSheetByTerms serves the search that comes before, by naming the creatures it can
 * pass over.
 */
#include "checker/proof/balance_proof.h"

#include <z3++.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "checker/analysis/sheet_scorer.h"
#include "checker/checks/questionnaire_check.h"
#include "checker/proof/proof.h"
#include "checker/proof/term_bounds.h"
#include "checker/proof/walk_model.h"

namespace checker {
namespace {

Blockers BlockersOf(proof::Blocking blocking) {
  switch (blocking) {
    case proof::Blocking::kNone:
      return Blockers::kNotFound;
    case proof::Blocking::kAlone:
      return Blockers::kEachAlone;
    case proof::Blocking::kTogether:
      return Blockers::kTogether;
    case proof::Blocking::kSmallest:
      return Blockers::kFewest;
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return Blockers::kNotFound;
}

// What the proof says of a creature; a creature that no sheet of an exhaustive report made
// dominant is known to be dominant on none, whether the proof got that far or not.
CreatureDecision DecisionOf(const proof::CreatureProof& proved, bool exhaustive) {
  CreatureDecision decision;
  switch (proved.state) {
    case proof::CreatureState::kReachable:
      decision.decision = Decision::kYes;
      decision.keys = SheetKeys(proved.sheet);
      break;
    case proof::CreatureState::kUnreachable:
      decision.decision = Decision::kNo;
      decision.blocking = BlockersOf(proved.blocking);
      decision.blockers = proved.blockers;
      break;
    case proof::CreatureState::kNeverScores:
      decision.decision = Decision::kNo;
      decision.blocking = Blockers::kNoScore;
      break;
    case proof::CreatureState::kUnknown:
      // An undecided creature of an exhaustive report gets its kNo here without blockers: only the
      // proof could have named them.
      decision.decision = exhaustive ? Decision::kNo : Decision::kUnknown;
      break;
  }
  return decision;
}

Decision DecisionOf(proof::QuestionState state) {
  switch (state) {
    case proof::QuestionState::kMatters:
      return Decision::kYes;
    case proof::QuestionState::kNeverMatters:
      return Decision::kNo;
    case proof::QuestionState::kUnknown:
      break;
  }
  return Decision::kUnknown;
}

}  // namespace

void ProgressBeforeProof::Show(const Stage& stage) {
  if (next_ == nullptr) return;
  Stage shown = stage;
  // The proof's time is added to a copy, so the caller's stage stays as it was. A stage other than
  // "searched" gets it only while later units are waiting.
  if (stage.what == "searched" || stage.later.units > 0) shown.later.seconds += proof_seconds_;
  next_->Show(shown);
}

void DecideBalance(BalanceReport& report, const BalanceProofSettings& settings) {
  // One entry per creature, at its default; creatures that are not handed to the proof keep it.
  report.proof.assign(report.creatures.size(), CreatureDecision{});
  std::vector<int32_t> creatures;
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    const SearchState search = report.search[c].state;
    if (!report.example[c] && search != SearchState::kFound &&
        search != SearchState::kNeverScores) {
      creatures.push_back(static_cast<int32_t>(c));
    }
  }
  // Every sheet played and counted: a question whose answer changed nothing never does.
  const bool every_pair_counted = report.exhaustive && report.impact_sheets == report.sheets;
  std::vector<std::size_t> questions;
  for (std::size_t j = 0; j < report.impact.size(); ++j) {
    if (report.impact[j].changed > 0) continue;
    if (every_pair_counted) {
      report.impact[j].proof = Decision::kNo;
    } else {
      questions.push_back(j);
    }
  }
  // With nothing open the solver is not started, and report.proved is left as it was.
  if (creatures.empty() && questions.empty()) return;

  report.proved = true;
  report.proof_seconds = settings.seconds;
  proof::ProofSettings proving;
  proving.seconds = settings.seconds;
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
  // for.
  proving.jobs = settings.jobs != 0 ? settings.jobs
                                    : std::max<uint32_t>(1, std::thread::hardware_concurrency());
  if (settings.progress != nullptr) {
    proving.progress = [&](proof::Phase phase, uint64_t done, uint64_t total) {
      const bool deciding_creatures = phase == proof::Phase::kCreatures;
      // While creatures are being decided the questions are announced as later work: with 3 open
      // questions, 3 units. In the questions' own phase that falls to 0.
      settings.progress->Show(Stage{"decided", done, total,
                                    deciding_creatures ? "creatures" : "questions",
                                    LaterWork{deciding_creatures ? questions.size() : 0, 0}});
    };
  }
  proof::ProofReport proved;
  try {
    proved = proof::Prove(creatures, questions, proving);
  } catch (const z3::exception&) {
    // The solver gave up (out of its memory, say): nothing it said is kept, nothing decided.
    proved = proof::ProofReport{};
    // The replacement must have the shape of a real answer: creatures are written back by their
    // number, so each needs it filled in, while questions are matched by position and need only
    // the right count.
    proved.creatures.resize(creatures.size());
    for (std::size_t i = 0; i < creatures.size(); ++i) proved.creatures[i].creature = creatures[i];
    proved.questions.resize(questions.size());
  }
  if (settings.progress != nullptr) settings.progress->Clear();
  report.proof_wraps = proved.wraps;
  for (const proof::CreatureProof& c : proved.creatures) {
    report.proof[static_cast<std::size_t>(c.creature)] = DecisionOf(c, report.exhaustive);
  }
  for (std::size_t i = 0; i < questions.size(); ++i) {
    report.impact[questions[i]].proof = DecisionOf(proved.questions[i].state);
  }
}

std::vector<bool> DominantOnNoSheetByTerms() {
  const proof::WalkModel walk(ListQuestions());
  std::vector<bool> never(static_cast<std::size_t>(walk.creatures()));
  for (int32_t c = 0; c < walk.creatures(); ++c) {
    proof::CreatureProof proof;
    proof.creature = c;
    // Only the yes or no is kept; the details written into proof are dropped with it.
    never[static_cast<std::size_t>(c)] = proof::DecidedByTerms(walk, proof);
  }
  return never;
}

}  // namespace checker
