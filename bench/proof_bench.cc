// How long the proof takes to decide creatures and questions, on one thread, on the sets that
// sampling gets wrong and on the sample data; each against its target:
//   plateau  the 60-question plateau (tests/support/proof_data.h): Rare and all 60 questions,
//            at most 5 s
//   tie      the 13-question tie: Twin, at most 1 s
//   sample   the sample data: all 10 creatures and 22 questions, by the proof alone (no
//            random sheets), at most 10 s
//   large    a generated set shaped like a large quiz (32 creatures, 180 stats in 7 groups,
//            36 questions of 5 options, 3,780 effects, five creatures that no random sheet
//            makes dominant): the whole balance report as creacheck --balance makes it, the
//            creatures' terms, 1,000,000 random sheets, the search and the proof, with every
//            creature decided, at most 60 s in all
// Each proof is given ten times its target, so that a miss shows by how much.
//
//   proof_bench [NAME...]    the named sets, or all of them; exits with 1 when a target is missed
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "checker/analysis/balance.h"
#include "checker/checks/check.h"
#include "checker/checks/questionnaire_check.h"
#include "checker/proof/balance_proof.h"
#include "checker/proof/proof.h"
#include "profiles/creast_u.h"
#include "tests/support/proof_data.h"
#include "tests/support/run_program.h"

namespace {

using checker::proof::CreatureState;
using checker::proof::QuestionState;

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Loads folder, or the pair written into a fresh folder.
void Load(const std::string& folder) {
  if (!checker::CheckDataFiles(folder).loaded) {
    std::fprintf(stderr, "proof_bench: %s does not load\n", folder.c_str());
    std::exit(2);
  }
}

void Load(const testing_support::DataPair& pair) {
  char folder[] = "/tmp/proof-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr || !WriteFile(std::string(folder) + "/creastat.txt", pair.stats) ||
      !WriteFile(std::string(folder) + "/creaques.txt", pair.questions)) {
    std::fprintf(stderr, "proof_bench: cannot write a data pair\n");
    std::exit(2);
  }
  Load(folder);
  std::remove((std::string(folder) + "/creastat.txt").c_str());
  std::remove((std::string(folder) + "/creaques.txt").c_str());
  std::remove(folder);
}

int32_t CreatureNamed(const std::string& name) {
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
    if (creast_u::Creatures[c].name == name) return c;
  }
  std::fprintf(stderr, "proof_bench: no creature %s\n", name.c_str());
  std::exit(2);
}

std::vector<int32_t> EveryCreature() {
  std::vector<int32_t> all(static_cast<std::size_t>(creast_u::CreatureCount));
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) all[static_cast<std::size_t>(c)] = c;
  return all;
}

std::vector<std::size_t> EveryQuestion() {
  std::vector<std::size_t> all(checker::ListQuestions().size());
  for (std::size_t j = 0; j < all.size(); ++j) all[j] = j;
  return all;
}

// Proves the creatures and questions of the loaded tables, prints one line and tells whether
// all were decided within target seconds.
bool Measure(const char* name, const std::vector<int32_t>& creatures,
             const std::vector<std::size_t>& questions, double target) {
  checker::proof::ProofSettings settings;
  settings.seconds = 10 * target;
  settings.jobs = 1;
  const checker::proof::ProofReport report = checker::proof::Prove(creatures, questions, settings);
  int reachable = 0, unreachable = 0, open = 0, matters = 0, never = 0;
  for (const auto& c : report.creatures) {
    if (c.state == CreatureState::kReachable) {
      ++reachable;
    } else if (c.state == CreatureState::kUnknown) {
      ++open;
    } else {
      ++unreachable;
    }
  }
  for (const auto& q : report.questions) {
    if (q.state == QuestionState::kMatters) {
      ++matters;
    } else if (q.state == QuestionState::kNeverMatters) {
      ++never;
    } else {
      ++open;
    }
  }
  const bool met = open == 0 && report.replay_faults == 0 && report.seconds <= target;
  std::printf(
      "%-8s %2zu creatures (%d reachable, %d not), %2zu questions (%d matter, %d never): "
      "%7.3f s of at most %4.0f s  %s%s\n",
      name, creatures.size(), reachable, unreachable, questions.size(), matters, never,
      report.seconds, target, met ? "met" : "MISSED",
      open > 0                   ? " (some undecided)"
      : report.replay_faults > 0 ? " (replay faults)"
                                 : "");
  std::fflush(stdout);
  return met;
}

// Makes the balance report of the loaded tables as creacheck --balance does, on one thread,
// prints one line and tells whether every creature was decided within target seconds.
bool MeasureReport(const char* name, double target) {
  const auto start = std::chrono::steady_clock::now();
  auto since = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  checker::BalanceSettings settings;
  settings.jobs = 1;
  settings.passed_over = checker::DominantOnNoSheetByTerms;
  checker::BalanceReport report = checker::MeasureBalance(settings);
  const double sheets = since();
  checker::BalanceProofSettings proving;
  proving.seconds = 10 * target;
  proving.jobs = 1;
  checker::DecideBalance(report, proving);
  const double seconds = since();
  int played = 0, searched = 0, proved = 0, never = 0, open = 0;
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    if (report.example[c]) {
      ++played;
    } else if (report.search[c].state == checker::SearchState::kFound) {
      ++searched;
    } else if (report.proof[c].decision == checker::Decision::kYes) {
      ++proved;
    } else if (report.proof[c].decision == checker::Decision::kNo ||
               report.search[c].state == checker::SearchState::kNeverScores) {
      ++never;
    } else {
      ++open;
    }
  }
  const bool met = open == 0 && seconds <= target;
  std::printf(
      "%-8s %2zu creatures (%d played, %d searched, %d proved dominant, %d never): terms, "
      "sheets and search %.3f s, proof %.3f s; %7.3f s of at most %4.0f s  %s%s\n",
      name, report.creatures.size(), played, searched, proved, never, sheets, seconds - sheets,
      seconds, target, met ? "met" : "MISSED", open > 0 ? " (some undecided)" : "");
  std::fflush(stdout);
  return met;
}

bool Wanted(int argc, char** argv, const char* name) {
  if (argc < 2) return true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == name) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool met = true;
  if (Wanted(argc, argv, "plateau")) {
    Load(testing_support::PlateauPair());
    met &= Measure("plateau", {CreatureNamed("Rare")}, EveryQuestion(), 5);
  }
  if (Wanted(argc, argv, "tie")) {
    Load(testing_support::TiePair());
    met &= Measure("tie", {CreatureNamed("Twin")}, {}, 1);
  }
  if (Wanted(argc, argv, "sample")) {
    Load(testing_support::SourceDir() + "/data");
    met &= Measure("sample", EveryCreature(), EveryQuestion(), 10);
  }
  if (Wanted(argc, argv, "large")) {
    Load(testing_support::LargeQuizPair(1));
    met &= MeasureReport("large", 60);
  }
  return met ? 0 : 1;
}
