// Deciding exactly, with a constraint solver, which creatures some answer sheet makes dominant
// and which questions' answers can change the dominant creature.
//
// The model (verdict_model.h) states the loaded tables' walk and verdict over the choices of a
// sheet. For a creature the solver either gives a sheet on which it is dominant or proves that
// there is none, and then tells what blocks it: the creatures that it ranks before on no sheet
// where it scores above 0, each of them alone; when no single creature does, a set of them that
// it never ranks before all at once, from which no creature can be left out (and the smallest
// such set, when trying the smaller ones is cheap); or that it never scores above 0 at all.
// For a question it gives two sheets that differ only in its answer and have different
// dominant creatures, or proves that there are none. Each pair found settles every other
// question on which one answer changed on either sheet gives another dominant creature, which
// the fast scorer tries before the solver is asked again; so do the sheets found for the
// creatures.
//
// Every sheet is played through the interview's own calls (PlaySheet) before it is reported;
// one that does not give what the solver claimed is a fault of the model, counted in
// replay_faults and never reported.
//
// The work has a time budget in all and is shared out among threads, each with a solver of its
// own; what is still open when the time is up is unknown. The results are plain data.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace checker::proof {

enum class CreatureState : uint8_t {
  kUnknown,      // the time ran out
  kReachable,    // sheet makes it dominant
  kUnreachable,  // no sheet does (proved); blockers tell why
  kNeverScores,  // it scores above 0 on no sheet (proved), so no sheet makes it dominant
};

// What blockers are, for an unreachable creature.
enum class Blocking : uint8_t {
  kNone,      // the time ran out before any were found
  kAlone,     // the creatures that it ranks before on no sheet, each alone
  kTogether,  // none does alone; these together, and none of them can be left out
  kSmallest,  // as kTogether, and no smaller set of creatures does
};

struct CreatureProof {
  int32_t creature = -1;
  CreatureState state = CreatureState::kUnknown;
  std::vector<uint8_t> sheet;  // kReachable: the choice for each asked question
  Blocking blocking = Blocking::kNone;
  std::vector<int32_t> blockers;  // kUnreachable: in table order
  double seconds = 0;             // spent on it
};

enum class QuestionState : uint8_t {
  kUnknown,       // the time ran out
  kMatters,       // sheet and the one with answer other have different dominant creatures
  kNeverMatters,  // no two sheets that differ only in its answer do (proved)
};

struct QuestionProof {
  std::size_t question = 0;  // its index among the asked questions (ListQuestions())
  QuestionState state = QuestionState::kUnknown;
  std::vector<uint8_t> sheet;  // kMatters
  uint8_t other = 0;           // kMatters: the other answer, a position among its options
  int32_t dominant = -1;       // kMatters: on sheet, and with the other answer (-1: none)
  int32_t other_dominant = -1;
  double seconds = 0;  // spent by the solver on it; 0 when a sheet found before settled it
};

// The stages of the work, for a progress line.
enum class Phase : uint8_t { kCreatures, kQuestions };

struct ProofSettings {
  double seconds = 5;  // the time for all of it
  uint32_t jobs = 1;   // threads, at least 1
  // Told now and then, on the calling thread, how many of the stage's items are done.
  std::function<void(Phase phase, uint64_t done, uint64_t total)> progress;
};

struct ProofReport {
  std::vector<CreatureProof> creatures;  // in the order asked for
  std::vector<QuestionProof> questions;  // likewise
  // The values are large enough to wrap in 32 bits, so the model computed with 32-bit
  // vectors, as createst does, instead of integers.
  bool wraps = false;
  double seconds = 0;          // the whole time taken
  uint64_t replay_faults = 0;  // sheets that did not play as the solver claimed
};

// The default time budget: a few seconds for a questionnaire the size of the sample data.
inline constexpr double kDefaultProofSeconds = 5;

// Decides creatures (indices in the creature table) and questions (indices among the asked
// questions) of the loaded tables, as settings say.
ProofReport Prove(const std::vector<int32_t>& creatures, const std::vector<std::size_t>& questions,
                  const ProofSettings& settings);

}  // namespace checker::proof
