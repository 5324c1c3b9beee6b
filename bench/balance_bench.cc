// How fast the balance report plays answer sheets, on one core: on the sample data and on a
// pair of the largest size the tables hold (64 creatures x 256 stats, 256 questions, 1024
// options, 4096 effects); and how fast its search for a rare creature scores sheets, against
// how fast the same pair is played, on the 60-question pair of the tests with a creature that
// no sheet makes dominant, so that the search spends its whole budget (as many sheets as were
// played): the search takes no longer than the play when its rate is the higher.
//
//   balance_bench [SHEETS]            plays SHEETS random sheets (default 1000000) on each,
//                                     three times, and prints the best rate
//   balance_bench --write-pair FOLDER writes the largest pair into FOLDER, for timing
//                                     creacheck --balance itself
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "checker/analysis/balance.h"
#include "checker/analysis/rare_search.h"
#include "checker/checks/check.h"
#include "profiles/creast_u.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_data.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WritePair(const std::string& folder) {
  testing_support::DataPair pair = testing_support::MaximumPair(1);
  return WriteFile(folder + "/creastat.txt", pair.stats) &&
         WriteFile(folder + "/creaques.txt", pair.questions);
}

// Loads folder and plays sheets random sheets three times; returns the best rate.
double SheetsPerSecond(const std::string& folder, uint64_t sheets) {
  if (!checker::CheckDataFiles(folder).loaded) {
    std::fprintf(stderr, "balance_bench: %s does not load\n", folder.c_str());
    std::exit(2);
  }
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    checker::BalanceReport report = checker::MeasureBalance(sheets);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::max(best, static_cast<double>(report.sheets) / took.count());
  }
  return best;
}

// The best of three rates at which a search scores sheets for a creature that no sheet makes
// dominant (the last one, Twin), in budget sheets.
double SearchedPerSecond(uint64_t budget) {
  std::vector<checker::ListedQuestion> asked = checker::ListQuestions();
  checker::SheetScorer scorer(asked);
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    checker::WalkResult walk = checker::WalkToDominant(scorer, asked, creast_u::CreatureCount - 1,
                                                       1, budget, [] { return false; });
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (walk.found) {
      std::fprintf(stderr, "balance_bench: the search found a sheet it cannot find\n");
      std::exit(2);
    }
    best = std::max(best, static_cast<double>(walk.scored) / took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-pair") == 0) return WritePair(argv[2]) ? 0 : 2;
  uint64_t sheets = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  if (sheets == 0) {
    std::fprintf(stderr, "usage: balance_bench [SHEETS] | --write-pair FOLDER\n");
    return 2;
  }

  std::printf("sample data:       %10.0f sheets per second\n",
              SheetsPerSecond(testing_support::SourceDir() + "/data", sheets));

  char folder[] = "/tmp/balance-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr || !WritePair(folder)) {
    std::fprintf(stderr, "balance_bench: cannot write the largest pair\n");
    return 2;
  }
  double rate = SheetsPerSecond(folder, sheets / 5);
  std::remove((std::string(folder) + "/creastat.txt").c_str());
  std::remove((std::string(folder) + "/creaques.txt").c_str());
  std::remove(folder);
  std::printf("largest pair:      %10.0f sheets per second\n", rate);

  testing_support::DataPair rare = testing_support::RareCreaturePair();
  rare.stats += "Twin Mood A 5\r\nTwin Mood B 1\r\n";  // C1's profile, listed after it
  char rare_folder[] = "/tmp/balance-bench-XXXXXX";
  if (mkdtemp(rare_folder) == nullptr ||
      !WriteFile(std::string(rare_folder) + "/creastat.txt", rare.stats) ||
      !WriteFile(std::string(rare_folder) + "/creaques.txt", rare.questions)) {
    std::fprintf(stderr, "balance_bench: cannot write the rare pair\n");
    return 2;
  }
  std::printf("rare pair, played: %10.0f sheets per second\n",
              SheetsPerSecond(rare_folder, sheets));
  std::printf("rare pair, search: %10.0f sheets per second\n", SearchedPerSecond(sheets));
  std::remove((std::string(rare_folder) + "/creastat.txt").c_str());
  std::remove((std::string(rare_folder) + "/creaques.txt").c_str());
  std::remove(rare_folder);
  return 0;
}
