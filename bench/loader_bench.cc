// In-process benchmark of the token reader, the word reader and both loaders, in bytes per
// second, on generated files (bench/corpus.h) written to a temporary folder once at start.
//
// Run: build/loader_bench   (add --benchmark_filter=REGEX to pick benchmarks)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/corpus.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/failure.h"

namespace {

namespace fs = std::filesystem;

// The size_t{16} makes the product 16,000,000 be computed in size_t rather than int. The
// generators take it as a target, while the rates use the size of the file actually written.
constexpr std::size_t kFileSize = std::size_t{16} * 1000 * 1000;

// Constructing this generates and writes all the files, and destroying it deletes them, so the
// paths are good for as long as the object lives.
struct Files {
  fs::path folder;
  std::string questions, questions_stats;  // ordinary questionnaire and its stat file
  std::string stats;                       // ordinary stat records
  std::string short8, short8_stats;        // effect-heavy, 8 short stat names
  std::string long256, long256_stats;      // the same tokens, 256 long prefixed names

  Files() {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and folder can be set
    // from pattern once the call has succeeded.
    std::string pattern = (fs::temp_directory_path() / "createst-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    bench::Random random(1001);
    std::vector<std::string> names = bench::DistinctNames(random, 200);
    // The same 200 names go into the stat file, the questions and the stat records.
    questions_stats = Write("questions_stats.txt", bench::StatFileFor(random, names, 16, 10));
    questions = Write("questions.txt", bench::OrdinaryQuestions(random, names, kFileSize));
    stats = Write("stats.txt", bench::OrdinaryStatRecords(random, names, kFileSize));
    for (bool long_names : {false, true}) {
      std::vector<std::string> stat_names =
          long_names ? bench::LongPrefixedStatNames() : bench::ShortStatNames();
      // Both generators are made anew with the same seeds in each pass, so the short and long
      // files start from the same random state and differ by their stat names.
      bench::Random stat_random(4004), question_random(5005);
      std::string stat_file = bench::StatFileFor(stat_random, stat_names, 8, 4);
      // The count is 16,000,000 / 360 = 44,444 after integer division. The width passed is the
      // same in both passes, whatever the length of the names.
      std::string question_file = bench::EffectHeavyQuestions(
          question_random, stat_names, kFileSize / 360, bench::kLongNameWidth);
      if (long_names) {
        long256_stats = Write("long256_stats.txt", stat_file);
        long256 = Write("long256.txt", question_file);
      } else {
        short8_stats = Write("short8_stats.txt", stat_file);
        short8 = Write("short8.txt", question_file);
      }
    }
  }
  ~Files() {
    // The error_code overload reports a failed removal through ignored instead of throwing, which
    // in a destructor would end the program.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::string Write(const char* name, const std::string& bytes) {
    std::string path = (folder / name).string();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return path;
  }
};

// The files are made on the first call and shared by all later ones. The benchmarks call this
// before their timed loops, so generation is not measured, and the folder is removed at normal
// exit.
const Files& files() {
  static Files instance;
  return instance;
}

int64_t FileSize(const std::string& path) { return static_cast<int64_t>(fs::file_size(path)); }

// Reports the rate over the file at path, read once per iteration, as MB (10^6 bytes) per
// second.
void ReportRate(benchmark::State& state, const std::string& path) {
  // This must run after the timed loop, when iterations() holds the final count. Ten passes over
  // 16,000,000 bytes give 160,000,000 bytes and a counter of 160, which kIsRate divides by the
  // elapsed time.
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["MB"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(FileSize(path)) / 1e6,
      benchmark::Counter::kIsRate);
}

// Loads a stat file once, so that a question file's effects find their stats.
void LoadStatsFor(const std::string& stat_file) {
  creast_u::InitCreatureTables();
  creast_u::LoadCreatureStats(stat_file.c_str());
}

// Tokens as the question loader reads them: left in the buffer where they can be.
void ReadTokens(benchmark::State& state, const std::string& path) {
  // Declared outside the loop so that its capacity can be reused from token to token. A token may
  // be a view of it or of the file's buffer, so it is used before the next read.
  std::string storage;
  int64_t tokens = 0;
  for (auto _ : state) {
    // Opened anew in each iteration because a pass runs to the end of the file; opening and
    // closing are therefore timed too.
    runtime::ByteFile file(path.c_str());
    while (!file.AtEnd()) {
      uint64_t start;
      std::string_view token = creaques::ReadToken(file, storage, start);
      // Keeps the compiler from discarding a token that nothing else uses.
      benchmark::DoNotOptimize(token);
      ++tokens;
    }
  }
  ReportRate(state, path);
  // The count runs on over all iterations, as SetItemsProcessed expects a total and not a count
  // per pass.
  state.SetItemsProcessed(tokens);
}

void BM_ReadToken_Ordinary(benchmark::State& state) { ReadTokens(state, files().questions); }
void BM_ReadToken_Short8(benchmark::State& state) { ReadTokens(state, files().short8); }
void BM_ReadToken_Long256(benchmark::State& state) { ReadTokens(state, files().long256); }

void BM_ReadWord(benchmark::State& state) {
  const std::string& path = files().stats;
  std::string word;
  for (auto _ : state) {
    runtime::TextFile file(path.c_str());
    while (!file.AtEnd()) creast_u::ReadWord(file, word);
    benchmark::DoNotOptimize(word.data());
  }
  ReportRate(state, path);
}

void BM_LoadCreatureStats(benchmark::State& state) {
  const std::string& path = files().stats;
  for (auto _ : state) {
    // Inside the loop so that each load starts from initialised tables; its cost is part of the
    // measured time.
    creast_u::InitCreatureTables();
    creast_u::LoadCreatureStats(path.c_str());
  }
  ReportRate(state, path);
}

void LoadQuestionFile(benchmark::State& state, const std::string& stat_file,
                      const std::string& path) {
  // Loaded ahead of the timed loop, so the stats the questions refer to are there and their
  // loading is not measured.
  LoadStatsFor(stat_file);
  for (auto _ : state) {
    creaques::InitQuestionTables();
    creaques::LoadQuestions(path.c_str());
  }
  ReportRate(state, path);
}

void BM_LoadQuestions_Ordinary(benchmark::State& state) {
  LoadQuestionFile(state, files().questions_stats, files().questions);
}
void BM_LoadQuestions_Short8(benchmark::State& state) {
  LoadQuestionFile(state, files().short8_stats, files().short8);
}
void BM_LoadQuestions_Long256(benchmark::State& state) {
  LoadQuestionFile(state, files().long256_stats, files().long256);
}

}  // namespace

// The unit changes how times are printed, not the rates.
BENCHMARK(BM_ReadToken_Ordinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadToken_Short8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadToken_Long256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCreatureStats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadQuestions_Ordinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadQuestions_Short8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadQuestions_Long256)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
