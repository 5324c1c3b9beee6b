// Writes the benchmark's data sets into a folder, one subfolder per run of the program:
//
//   questions/       a large ordinary creaques.txt (the given size) and a creastat.txt of
//                    16 creatures on its 200 stats
//   questions-half/  the same files, creaques.txt cut after its last line within half the size
//   stats/           a large ordinary creastat.txt (the given size) and a small creaques.txt
//   stats-half/      the same, creastat.txt cut after its last line within half the size
//   max/             every table at capacity, with an answer sheet in "answers"
//   short8/          an effect-heavy creaques.txt over 8 short stat names
//   long256/         the same tokens over 256 long stat names sharing a prefix
//   repeats/         a creastat.txt of one 12-byte record repeated up to the given size, and a
//                    small creaques.txt on its stat
//   linefeeds/       a creastat.txt of half the given size in line feeds, then a few records,
//                    and a small creaques.txt on their stats
//
// Usage: bench_generate [--megabytes N] FOLDER   (N defaults to 100)
// The same arguments always give the same bytes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/corpus.h"

namespace {

namespace fs = std::filesystem;

void WriteOut(const fs::path& path, const std::string& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "bench_generate: cannot write %s: %s\n", path.c_str(),
                 std::strerror(errno));
    std::exit(1);
  }
}

void WriteSet(const fs::path& folder, const bench::DataSet& set) {
  fs::create_directories(folder);
  WriteOut(folder / "creastat.txt", set.stat_file);
  WriteOut(folder / "creaques.txt", set.question_file);
  WriteOut(folder / "answers", set.answers);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = 100;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--megabytes") == 0 && i + 1 < argc) {
      megabytes = std::strtoul(argv[++i], nullptr, 10);
    } else if (folder == nullptr && argv[i][0] != '-') {
      folder = argv[i];
    } else {
      folder = nullptr;
      break;
    }
  }
  if (folder == nullptr || megabytes == 0) {
    std::fprintf(stderr, "usage: bench_generate [--megabytes N] FOLDER\n");
    return 2;
  }
  const fs::path root(folder);
  const std::size_t size = megabytes * 1000 * 1000;

  {
    bench::Random random(1001);
    std::vector<std::string> stats = bench::DistinctNames(random, 200);
    bench::DataSet set;
    set.stat_file = bench::StatFileFor(random, stats, 16, 10);
    set.question_file = bench::OrdinaryQuestions(random, stats, size);
    WriteSet(root / "questions", set);
    set.question_file = bench::LinesWithin(set.question_file, size / 2);
    WriteSet(root / "questions-half", set);
  }
  {
    bench::Random random(2002);
    std::vector<std::string> stats = bench::DistinctNames(random, 200);
    bench::DataSet set;
    set.stat_file = bench::OrdinaryStatRecords(random, stats, size);
    set.question_file = bench::OrdinaryQuestions(random, stats, 8000);
    WriteSet(root / "stats", set);
    set.stat_file = bench::LinesWithin(set.stat_file, size / 2);
    WriteSet(root / "stats-half", set);
  }
  WriteSet(root / "max", bench::MaximumCapacity(3003));
  const int lines = static_cast<int>(size / 360);
  for (bool long_names : {false, true}) {
    std::vector<std::string> stats =
        long_names ? bench::LongPrefixedStatNames() : bench::ShortStatNames();
    // The question files draw from one sequence, so both hold the same tokens but for the
    // stat names.
    bench::Random stat_random(4004), question_random(5005);
    bench::DataSet set;
    set.stat_file = bench::StatFileFor(stat_random, stats, 8, 4);
    set.question_file =
        bench::EffectHeavyQuestions(question_random, stats, lines, bench::kLongNameWidth);
    WriteSet(root / (long_names ? "long256" : "short8"), set);
  }
  WriteSet(root / "repeats", bench::RepeatedRecord(size));
  WriteSet(root / "linefeeds", bench::LineFeedsFirst(7007, size));
  return 0;
}
