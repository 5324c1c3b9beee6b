/*
 * Decides with Z3 whether some sheet makes a creature dominant, what blocks it if none does, and
 * whether one answer to a question can change the dominant creature. Prover::Run takes the
 * creatures first on one solver, lets the sheets found for them settle questions, then spreads the
 * remaining questions over several workers. Each worker has its own context and solver, holding
 * the model of one sheet for good; what a single proof adds lies between push and pop. Sheets from
 * the solver are replayed with PlaySheet before they count as examples. A deadline that passes
 * leaves an item undecided or its blockers unfinished.
 */
#include "checker/proof/proof.h"

#include <z3++.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "checker/analysis/sheet_scorer.h"
#include "checker/analysis/task_pool.h"
#include "checker/checks/questionnaire_check.h"
#include "checker/proof/term_bounds.h"
#include "checker/proof/verdict_model.h"
#include "checker/proof/walk_model.h"
#include "profiles/creast_u.h"

namespace checker::proof {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The most subsets of rivals tried in the search for a smaller blocking set than the one found.
constexpr uint64_t kMostSmallerSetsTried = 64;

// A sheet played through the interview's own calls: the outcome and every creature's score.
struct Played {
  SheetOutcome outcome{-1, -1};
  std::vector<int32_t> scores;
};

// What one thread keeps: a solver of its own with the model of one sheet.
struct Worker {
  Worker(const WalkModel& walk, const SheetScorer& prototype)
      : model(context, walk), solver(context), scorer(prototype) {
    // Asserted outside any push, so it outlives each proof's pop and is not built again for the
    // next one.
    copy = model.AddCopy(solver, model.NewLiterals(solver));
  }
  // The context is declared before the model and the solver: members are destroyed in reverse
  // order, and Z3 objects need their context until they are gone.
  z3::context context;
  VerdictModel model;
  z3::solver solver;
  VerdictModel::Copy copy;
  SheetScorer scorer;
  // Numbers the literals that the proofs add. Z3 takes two constants of the same name and sort for
  // one, so the count goes on rising after a pop and no proof meets the literals of an earlier
  // one.
  int64_t names = 0;
};

// Serves one Run: the deadline is fixed at construction, and the counters are not set back. The
// order of the members matters, since prototype_, end_ and question_index_ are initialised from
// members declared above them.
class Prover {
 public:
  Prover(const std::vector<std::size_t>& questions, const ProofSettings& settings)
      : walk_(ListQuestions()),
        prototype_(walk_.asked()),
        jobs_(std::max<uint32_t>(1, settings.jobs)),
        start_(Clock::now()),
        end_(start_ + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(std::max(0.0, settings.seconds)))),
        settings_(settings),
        question_index_(walk_.asked().size(), -1) {
    for (std::size_t i = 0; i < questions.size(); ++i) {
      question_index_[questions[i]] = static_cast<int32_t>(i);
    }
  }

  // The questions must be those given to the constructor, in the same order, because
  // question_index_ holds their positions.
  ProofReport Run(const std::vector<int32_t>& creatures, const std::vector<std::size_t>& questions);

 private:
  Worker& WorkerFor(uint32_t worker);
  // The deadline of the next item, when parallel items are worked on at once.
  Clock::time_point StartItem(uint32_t parallel);
  z3::check_result Check(Worker& w, const z3::expr_vector& assumptions, Clock::time_point deadline);
  std::vector<uint8_t> SheetOf(Worker& w, const VerdictModel::Copy& copy, const z3::model& m);
  Played Play(const std::vector<uint8_t>& sheet);
  // Counts a sheet whose replay disagrees with what the solver or the scorer said of it; Run
  // reports the total as replay_faults.
  void Fault() { faults_.fetch_add(1); }

  void ProveCreature(Worker& w, CreatureProof& proof, Clock::time_point deadline);
  void FindBlockers(Worker& w, CreatureProof& proof, const std::vector<z3::expr>& rivals,
                    const z3::expr& positive, std::vector<int32_t> core,
                    Clock::time_point deadline);
  void ProveQuestion(Worker& w, std::size_t j, Clock::time_point deadline);
  // Settles every open question on which one answer changed on sheet changes the dominant
  // creature.
  void SettleFrom(SheetScorer& scorer, const std::vector<uint8_t>& sheet);
  bool Settle(std::size_t j, const std::vector<uint8_t>& sheet, uint8_t other, int32_t dominant,
              int32_t other_dominant, double seconds);

  WalkModel walk_;
  SheetScorer prototype_;
  uint32_t jobs_;
  Clock::time_point start_, end_;
  // A reference: the caller's settings must outlive the Prover.
  const ProofSettings& settings_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::mutex play_mutex_;  // PlaySheet works on the module tables
  std::atomic<uint64_t> faults_{0};
  // Lowered by StartItem, and by SettleFrom for a question it settles, so that the time meant for
  // that question goes to the others.
  std::atomic<int64_t> open_{0};
  std::atomic<int64_t> creatures_open_{
      0};  // creatures not yet started  // items not yet started, of this stage and the next

  std::vector<int32_t> question_index_;  // by asked question: its place in the report, or -1
  // Guards question_proofs_. It is not held while a sheet is played, so it and play_mutex_ are
  // never held together.
  std::mutex questions_mutex_;
  std::vector<QuestionProof> question_proofs_;  // the report's, while it is made
  std::atomic<uint64_t> questions_done_{0};
};

Worker& Prover::WorkerFor(uint32_t worker) {
  // Built at first use, so no solver is made when the terms decide everything. The pointer keeps
  // the Worker at one address, which its Z3 objects rely on for their context. Nothing locks the
  // slot: a worker index must belong to one thread at a time.
  if (!workers_[worker]) workers_[worker] = std::make_unique<Worker>(walk_, prototype_);
  return *workers_[worker];
}

Clock::time_point Prover::StartItem(uint32_t parallel) {
  // An equal share of the time left for each item not yet started, parallel at a time; the
  // creatures, one at a time, count the questions after them as jobs_ at a time.
  const int64_t open = std::max<int64_t>(1, open_.fetch_sub(1));
  const Clock::time_point now = Clock::now();
  if (now >= end_) return end_;
  const auto jobs = static_cast<int64_t>(jobs_);
  const int64_t creatures = std::max<int64_t>(0, creatures_open_.load());
  // Both counts still include the item being started. With 2 creatures and 10 questions open and 4
  // jobs, the weight is 2 + (10 + 3) / 4 = 5, so this creature gets a fifth of the time left. Time
  // an item does not use is shared among those after it.
  const int64_t weight =
      parallel == 1 ? creatures + (open - creatures + jobs - 1) / jobs : (open + jobs - 1) / jobs;
  const auto share = (end_ - now) / std::max<int64_t>(1, weight);
  return std::min(end_, now + share);
}

z3::check_result Prover::Check(Worker& w, const z3::expr_vector& assumptions,
                               Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Less than a whole millisecond counts as none left. A passed deadline, a timeout and a Z3
  // exception all come back as unknown, so callers have one case for "not decided".
  if (left <= 0) return z3::unknown;
  z3::params params(w.context);
  params.set("timeout", static_cast<unsigned>(std::min<int64_t>(left, UINT32_MAX)));
  w.solver.set(params);
  try {
    return w.solver.check(assumptions);
  } catch (const z3::exception&) {
    return z3::unknown;
  }
}

std::vector<uint8_t> Prover::SheetOf(Worker& w, const VerdictModel::Copy& copy,
                                     const z3::model& m) {
  std::vector<int32_t> chosen;
  for (const ChoiceQuestion& question : walk_.questions()) {
    int32_t literal = question.first_literal;
    for (int32_t k = 0; k < question.count; ++k) {
      // The second argument asks for model completion: a literal the solver left open still
      // evaluates to a definite value. Should no choice of the question come out true, its first
      // one stands.
      if (m.eval(w.model.Chosen(copy.literals, question.first_literal + k), true).is_true()) {
        literal = question.first_literal + k;
      }
    }
    chosen.push_back(literal);
  }
  return walk_.SheetOf(chosen);
}

Played Prover::Play(const std::vector<uint8_t>& sheet) {
  // The lock covers the scores as well as the play, because they are read from the tables that
  // PlaySheet has just filled; another thread's play in between would mix two sheets.
  std::lock_guard<std::mutex> lock(play_mutex_);
  Played played;
  played.outcome = PlaySheet(sheet);
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
    played.scores.push_back(creast_u::CreatureScore(c));
  }
  return played;
}

// The creatures that target ranks before on a sheet with these scores, when it scores above 0.
std::vector<bool> BeatenOn(const Played& played, int32_t target) {
  std::vector<bool> beaten(played.scores.size(), false);
  // A target without a positive score beats nobody here, whatever the ranking would say, which
  // matches the positive literal assumed in each of the solver's checks.
  if (played.scores[target] <= 0) return beaten;
  creast_u::Wrapped32 a;
  for (std::size_t c = 0; c < played.scores.size(); ++c) {
    const auto other = static_cast<int32_t>(c);
    beaten[c] = other != target &&
                creast_u::RanksBefore(a, target, played.scores[target], other, played.scores[c]);
  }
  return beaten;
}

void Prover::ProveCreature(Worker& w, CreatureProof& proof, Clock::time_point deadline) {
  const Clock::time_point start = Clock::now();
  const int32_t target = proof.creature;
  w.solver.push();
  const z3::expr positive = w.context.bool_const(("p" + std::to_string(w.names++)).c_str());
  // Conditions hang on literals that are assumed, not asserted. One solver state can then be asked
  // about any set of rivals, and an unsatisfiable answer names the literals it needed.
  w.solver.add(z3::implies(positive, w.model.Positive(w.copy, target)));
  std::vector<z3::expr> rivals;  // by creature: the condition that target ranks before it
  z3::expr_vector all(w.context);
  all.push_back(positive);
  for (int32_t c = 0; c < walk_.creatures(); ++c) {
    // The target gets a literal too, so that rivals can be indexed by creature; it is tied to no
    // condition and never assumed.
    rivals.push_back(w.context.bool_const(("b" + std::to_string(w.names++)).c_str()));
    if (c == target) continue;
    w.solver.add(z3::implies(rivals[c], w.model.RanksBefore(w.copy, target, c)));
    all.push_back(rivals[c]);
  }
  const z3::check_result result = Check(w, all, deadline);
  if (result == z3::sat) {
    std::vector<uint8_t> sheet = SheetOf(w, w.copy, w.solver.get_model());
    // Only a replay that agrees makes the creature reachable. Otherwise its state is left as it
    // was and the disagreement is counted.
    if (Play(sheet).outcome.dominant == target) {
      proof.state = CreatureState::kReachable;
      proof.sheet = std::move(sheet);
    } else {
      Fault();
    }
  } else if (result == z3::unsat) {
    std::vector<int32_t> core;
    const z3::expr_vector unsat_core = w.solver.unsat_core();
    // Going through the creatures gives the core in rising order, whatever order the solver lists
    // it in. The positive literal matches no rival and so drops out.
    for (int32_t c = 0; c < walk_.creatures(); ++c) {
      for (int i = 0; i < static_cast<int>(unsat_core.size()); ++i) {
        if (c != target && z3::eq(unsat_core[i], rivals[c])) core.push_back(c);
      }
    }
    // Set before the blockers are looked for: if time runs out there, the proof that no sheet
    // exists still stands. The call must come before pop, which takes the rivals' conditions away.
    proof.state = CreatureState::kUnreachable;
    FindBlockers(w, proof, rivals, positive, std::move(core), deadline);
  }
  w.solver.pop();
  proof.seconds = SecondsSince(start);
}

// Goes from the simplest reason to the costliest: no positive score at all, single rivals, the
// solver's core cut down to what is needed, then smaller sets. All steps share one deadline, and
// each leaves in proof what is established so far.
void Prover::FindBlockers(Worker& w, CreatureProof& proof, const std::vector<z3::expr>& rivals,
                          const z3::expr& positive, std::vector<int32_t> core,
                          Clock::time_point deadline) {
  const int32_t target = proof.creature;
  const auto creatures = static_cast<std::size_t>(walk_.creatures());
  // The sets of rivals that target ranks before all at once on some sheet: no set within one
  // of them blocks it.
  std::vector<std::vector<bool>> beaten_sets;
  auto known_beaten = [&](const std::vector<int32_t>& set) {
    return std::any_of(beaten_sets.begin(), beaten_sets.end(), [&](const std::vector<bool>& b) {
      return std::all_of(set.begin(), set.end(), [&](int32_t c) { return b[c]; });
    });
  };
  // Whether target ranks before every creature of set on some sheet where it scores above 0:
  // true or false, or nullopt when the time ran out.
  auto beats_all = [&](const std::vector<int32_t>& set,
                       std::vector<int32_t>* unsat_core) -> std::optional<bool> {
    // Saves solver calls: a sheet on which target beats creatures 1, 2 and 4 also answers for {1},
    // {4} and {1, 4}. The empty set is within any sheet already kept, but the first call finds
    // none and goes to the solver.
    if (known_beaten(set)) return true;
    z3::expr_vector assumptions(w.context);
    assumptions.push_back(positive);
    for (int32_t c : set) assumptions.push_back(rivals[c]);
    const z3::check_result result = Check(w, assumptions, deadline);
    if (result == z3::unknown) return std::nullopt;
    if (result == z3::sat) {
      const Played played = Play(SheetOf(w, w.copy, w.solver.get_model()));
      std::vector<bool> beaten = BeatenOn(played, target);
      if (!std::all_of(set.begin(), set.end(), [&](int32_t c) { return beaten[c]; })) Fault();
      // Keeps all the rivals beaten in the replay, not just those in set, so that one sheet can
      // answer many later questions.
      beaten_sets.push_back(std::move(beaten));
      return true;
    }
    if (unsat_core != nullptr) {
      const z3::expr_vector got = w.solver.unsat_core();
      unsat_core->clear();
      for (int32_t c : set) {
        for (int i = 0; i < static_cast<int>(got.size()); ++i) {
          if (z3::eq(got[i], rivals[c])) unsat_core->push_back(c);
        }
      }
    }
    return false;
  };

  // With no rivals the only condition left is a score above 0.
  const std::optional<bool> scores = beats_all({}, nullptr);
  if (!scores) return;
  if (!*scores) {
    proof.state = CreatureState::kNeverScores;
    return;
  }
  // The creatures that block it alone.
  std::vector<int32_t> alone;
  for (std::size_t c = 0; c < creatures; ++c) {
    if (static_cast<int32_t>(c) == target) continue;
    const std::optional<bool> beats = beats_all({static_cast<int32_t>(c)}, nullptr);
    if (!beats) {
      // When time runs out, the single blockers found so far are kept, though creatures after this
      // one have not been tried.
      if (!alone.empty()) {
        proof.blocking = Blocking::kAlone;
        proof.blockers = alone;
      }
      return;
    }
    if (!*beats) alone.push_back(static_cast<int32_t>(c));
  }
  if (!alone.empty()) {
    proof.blocking = Blocking::kAlone;
    proof.blockers = std::move(alone);
    return;
  }
  // No single creature blocks it: leave out of the solver's set each creature that is not
  // needed.
  for (std::size_t i = 0; i < core.size();) {
    std::vector<int32_t> without = core;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    std::vector<int32_t> smaller;
    const std::optional<bool> beats = beats_all(without, &smaller);
    if (!beats) return;
    if (*beats) {
      ++i;
    } else {
      core = smaller.empty() ? without : smaller;
      i = 0;
    }
  }
  // A set from which nothing can be left out need not be the smallest, so this result stands until
  // the search below has gone through all smaller sets.
  proof.blocking = Blocking::kTogether;
  proof.blockers = core;
  // The smallest: every set of fewer creatures, while there are few of them to try.
  std::vector<int32_t> others;
  for (std::size_t c = 0; c < creatures; ++c) {
    if (static_cast<int32_t>(c) != target) others.push_back(static_cast<int32_t>(c));
  }
  uint64_t sets = 0;
  // Starts at 2, since single rivals have been ruled out.
  for (std::size_t size = 2; size < core.size(); ++size) {
    uint64_t count = 1;  // others choose size
    for (std::size_t i = 0; i < size && count <= kMostSmallerSetsTried; ++i) {
      // The division is exact at each step, because count is then a binomial coefficient. For 10
      // others and size 2 it goes 10, then 10 * 9 / 2 = 45, within the limit of 64; for size 3 the
      // next step gives 120 and the loop stops.
      count = count * (others.size() - i) / (i + 1);
    }
    sets += count;
  }
  if (sets > kMostSmallerSetsTried) return;
  for (std::size_t size = 2; size < core.size(); ++size) {
    std::vector<bool> pick(others.size(), false);
    // With the chosen places first, pick is the greatest of its arrangements, so prev_permutation
    // visits all of them: for 4 others and size 2, 1100, 1010, 1001, 0110, 0101, 0011.
    std::fill(pick.begin(), pick.begin() + static_cast<std::ptrdiff_t>(size), true);
    do {
      std::vector<int32_t> set;
      for (std::size_t i = 0; i < others.size(); ++i) {
        if (pick[i]) set.push_back(others[i]);
      }
      const std::optional<bool> beats = beats_all(set, nullptr);
      if (!beats) return;
      if (!*beats) {
        // Sizes are tried in rising order, so the first set that blocks is a smallest one.
        proof.blocking = Blocking::kSmallest;
        proof.blockers = set;
        return;
      }
    } while (std::prev_permutation(pick.begin(), pick.end()));
  }
  // No smaller set blocks, so the core already stored is a smallest one. A core of two comes here
  // directly, as there was no size to try.
  proof.blocking = Blocking::kSmallest;
}

// Records the first example found and leaves later ones aside. The result is true only for the
// call that settled the question, which lets callers count each question once.
bool Prover::Settle(std::size_t j, const std::vector<uint8_t>& sheet, uint8_t other,
                    int32_t dominant, int32_t other_dominant, double seconds) {
  const int32_t index = question_index_[j];
  if (index < 0) return false;
  std::lock_guard<std::mutex> lock(questions_mutex_);
  QuestionProof& proof = question_proofs_[static_cast<std::size_t>(index)];
  if (proof.state != QuestionState::kUnknown) return false;
  proof.state = QuestionState::kMatters;
  proof.sheet = sheet;
  proof.other = other;
  proof.dominant = dominant;
  proof.other_dominant = other_dominant;
  proof.seconds = seconds;
  return true;
}

void Prover::SettleFrom(SheetScorer& scorer, const std::vector<uint8_t>& sheet) {
  const SheetOutcome base = scorer.SetBase(sheet.data());
  for (std::size_t q = 0; q < walk_.questions().size(); ++q) {
    const ChoiceQuestion& question = walk_.questions()[q];
    const std::size_t j = question.asked;
    const int32_t index = question_index_[j];
    if (index < 0) continue;
    {
      // Saves scoring a question that is already settled. The lock is released before playing;
      // Settle takes it again and repeats the test, since another thread may have been quicker.
      std::lock_guard<std::mutex> lock(questions_mutex_);
      if (question_proofs_[static_cast<std::size_t>(index)].state != QuestionState::kUnknown) {
        continue;
      }
    }
    // Compares choices and not options, so an option that belongs to the same choice as the
    // sheet's answer is not tried.
    const int32_t was = question.choice_of[sheet[j]];
    for (int32_t k = 0; k < question.count; ++k) {
      if (k == was) continue;
      const uint8_t other = question.option_of[k];
      // The scorer picks the candidates; the two sheets are then played in full, and only those
      // results are recorded. If the replays agree with each other, the next choice is tried.
      if (scorer.ScoreNeighbour(j, other).dominant == base.dominant) continue;
      std::vector<uint8_t> changed = sheet;
      changed[j] = other;
      const int32_t first = Play(sheet).outcome.dominant;
      const int32_t second = Play(changed).outcome.dominant;
      if (first == second) {
        Fault();
        continue;
      }
      if (Settle(j, sheet, other, first, second, 0)) {
        open_.fetch_sub(1);
        questions_done_.fetch_add(1);
      }
      break;
    }
  }
}

// Puts a second sheet beside the worker's own, equal except for the answer to this question, and
// asks the solver for different outcomes on the two. The question must have an entry in
// walk_.questions(), which Run makes sure of.
void Prover::ProveQuestion(Worker& w, std::size_t j, Clock::time_point deadline) {
  const Clock::time_point start = Clock::now();
  const auto q = static_cast<std::size_t>(walk_.QuestionOf(j));
  const ChoiceQuestion& question = walk_.questions()[q];
  w.solver.push();
  const std::vector<z3::expr> other = w.model.OtherAnswer(w.solver, w.copy.literals, q);
  const VerdictModel::Copy changed =
      w.model.AddCopy(w.solver, other, &w.copy, static_cast<int32_t>(q));
  // The two sheets can change places: the first takes the earlier answer.
  for (int32_t i = 0; i < question.count; ++i) {
    z3::expr_vector later(w.context);
    for (int32_t k = i + 1; k < question.count; ++k) {
      later.push_back(w.model.Chosen(other, question.first_literal + k));
    }
    // For three choices this leaves the pairs (0, 1), (0, 2) and (1, 2) out of six. The last
    // choice has no later one, so its empty disjunction is false and the first sheet cannot take
    // it.
    w.solver.add(
        z3::implies(w.model.Chosen(w.copy.literals, question.first_literal + i), z3::mk_or(later)));
  }
  // Who is dominant on each: a creature, or none (the last).
  auto winner = [&](const VerdictModel::Copy& copy) {
    std::vector<z3::expr> chosen;
    z3::expr_vector any(w.context);
    z3::expr_vector none(w.context);
    for (int32_t c = 0; c <= walk_.creatures(); ++c) {
      chosen.push_back(w.context.bool_const(("w" + std::to_string(w.names++)).c_str()));
      any.push_back(chosen.back());
      if (c < walk_.creatures()) {
        w.solver.add(z3::implies(chosen.back(), w.model.Dominant(copy, c)));
        none.push_back(!w.model.Positive(copy, c));
      }
    }
    // The last literal stands for a sheet on which no creature scores above 0. Without it, a
    // change between some dominant creature and none would be missed.
    w.solver.add(z3::implies(chosen.back(), z3::mk_and(none)));
    w.solver.add(z3::mk_or(any));
    return chosen;
  };
  const std::vector<z3::expr> first = winner(w.copy), second = winner(changed);
  // Each sheet has at least one true literal, and no outcome may be true on both, so a solution
  // means two different outcomes.
  for (std::size_t c = 0; c < first.size(); ++c) w.solver.add(!(first[c] && second[c]));

  const z3::check_result result = Check(w, z3::expr_vector(w.context), deadline);
  const double seconds = SecondsSince(start);
  if (result == z3::sat) {
    const z3::model m = w.solver.get_model();
    const std::vector<uint8_t> sheet = SheetOf(w, w.copy, m);
    const std::vector<uint8_t> sheet2 = SheetOf(w, changed, m);
    const int32_t a = Play(sheet).outcome.dominant, b = Play(sheet2).outcome.dominant;
    // The sheets are plain bytes by now and the solver is not needed again, so the second sheet's
    // constraints can go before the slower settling.
    w.solver.pop();
    if (a == b) {
      Fault();
    } else {
      // False when another thread settled this question in the meantime and has already counted
      // it.
      if (Settle(j, sheet, sheet2[j], a, b, seconds)) questions_done_.fetch_add(1);
      // Both sheets lie next to a change of the dominant creature, so other open questions are
      // tried on them as well.
      SettleFrom(w.scorer, sheet);
      SettleFrom(w.scorer, sheet2);
    }
    return;
  }
  w.solver.pop();
  std::lock_guard<std::mutex> lock(questions_mutex_);
  QuestionProof& proof = question_proofs_[static_cast<std::size_t>(question_index_[j])];
  // An example found by another thread while this one was solving is not overwritten. Without one,
  // unsat proves that the question never matters, while a timeout leaves it unknown but still
  // counts it as done.
  if (proof.state != QuestionState::kUnknown) return;
  proof.seconds = seconds;
  if (result == z3::unsat) proof.state = QuestionState::kNeverMatters;
  questions_done_.fetch_add(1);
}

ProofReport Prover::Run(const std::vector<int32_t>& creatures,
                        const std::vector<std::size_t>& questions) {
  ProofReport report;
  report.wraps = walk_.wraps();
  workers_.resize(WorkersFor(jobs_, std::max<uint64_t>(1, creatures.size() + questions.size())));
  auto tick = [&](Phase phase, uint64_t done, uint64_t total) {
    if (settings_.progress) settings_.progress(phase, done, total);
  };

  // A question whose options all have the same effects never changes anything.
  question_proofs_.resize(questions.size());
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    question_proofs_[i].question = questions[i];
    if (walk_.QuestionOf(questions[i]) < 0) {
      question_proofs_[i].state = QuestionState::kNeverMatters;
      questions_done_.fetch_add(1);
    } else {
      open.push_back(questions[i]);
    }
  }
  // Counts both stages from the start, so that the creatures leave the questions their share of
  // the time.
  open_ = static_cast<int64_t>(creatures.size() + open.size());

  report.creatures.resize(creatures.size());
  std::atomic<uint64_t> creatures_done{0};
  // The creatures one after another on one solver, in the order asked, so that the sheets and
  // the blockers it gives are the same whatever the number of threads; it learns from each
  // creature for the next.
  creatures_open_ = static_cast<int64_t>(creatures.size());
  RunTasks(
      1, creatures.size(),
      [&](uint32_t worker, uint64_t task) {
        CreatureProof& proof = report.creatures[task];
        proof.creature = creatures[task];
        const Clock::time_point deadline = StartItem(1);
        // Comes after StartItem, which expects the creature being started to be in the count
        // still.
        creatures_open_.fetch_sub(1);
        // The terms are tried first, as they can spare the solver; the worker and its model are
        // built only when they do not decide.
        if (!DecidedByTerms(walk_, proof)) ProveCreature(WorkerFor(worker), proof, deadline);
        creatures_done.fetch_add(1);
      },
      [&] { tick(Phase::kCreatures, creatures_done.load(), creatures.size()); });

  // The sheets found for the creatures settle the questions they can.
  if (!open.empty()) {
    SheetScorer scorer = prototype_;
    for (const CreatureProof& proof : report.creatures) {
      if (proof.state == CreatureState::kReachable) SettleFrom(scorer, proof.sheet);
    }
  }
  RunTasks(
      jobs_, open.size(),
      [&](uint32_t worker, uint64_t task) {
        const std::size_t j = open[task];
        {
          std::lock_guard<std::mutex> lock(questions_mutex_);
          // Settled by a sheet found since the list was made. SettleFrom has already taken it out
          // of open_, so it must not reach StartItem, which would take it out again.
          if (question_proofs_[static_cast<std::size_t>(question_index_[j])].state !=
              QuestionState::kUnknown) {
            return;
          }
        }
        const Clock::time_point deadline = StartItem(jobs_);
        ProveQuestion(WorkerFor(worker), j, deadline);
      },
      [&] { tick(Phase::kQuestions, questions_done_.load(), questions.size()); });

  workers_.clear();
  report.questions = std::move(question_proofs_);
  report.replay_faults = faults_.load();
  report.seconds = SecondsSince(start_);
  return report;
}

}  // namespace

ProofReport Prove(const std::vector<int32_t>& creatures, const std::vector<std::size_t>& questions,
                  const ProofSettings& settings) {
  Prover prover(questions, settings);
  return prover.Run(creatures, questions);
}

}  // namespace checker::proof
