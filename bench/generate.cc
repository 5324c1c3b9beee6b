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
// and the shapes for the checker that once cost it far more than createst, each with Escape as
// its answer sheet (the given size unless said otherwise):
//   spaces-names/      a creastat.txt of spaces without a line feed, then 256 records of new
//                      names
//   one-line/          ordinary creastat.txt records all on one line
//   quote-feeds/       a creaques.txt of one quoted text of line feeds: `? "x`, ..., `y"`
//   quote-feeds-4mb/   the same in 4 MB
//   after-quote-lines/ a creaques.txt with a closing quote missing, then misspelt stat names
//                      before numbers, a line each
//   after-quote-line/  the same words on one line
//   long-random/       256 stat names of 250 KB (64 MB) and 20 unknown words as long: random,
//   long-prefix/       sharing all but their last 1000 letters with a name,
//   long-shifted/      a name shifted by one letter
//   long-creature/     a creastat.txt of one creature name of Latin letters,
//   long-stat/         of one stat name,
//   long-mixed/        of one creature name of Latin and Cyrillic letters,
//   long-word/         a creaques.txt of one unknown word before a number
//
// Usage: bench_generate [--megabytes N] FOLDER   (N defaults to 100)
// The same arguments always give the same bytes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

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

  WriteSet(root / "spaces-names", bench::SpacesThenNewNames(9009, size));
  WriteSet(root / "one-line", bench::RecordsOnOneLine(1010, size));
  WriteSet(root / "quote-feeds", bench::LineFeedsInQuote(size));
  WriteSet(root / "quote-feeds-4mb", bench::LineFeedsInQuote(std::size_t{4} * 1000 * 1000));
  WriteSet(root / "after-quote-lines", bench::WordsAfterMissingQuote(1111, size, false));
  WriteSet(root / "after-quote-line", bench::WordsAfterMissingQuote(1111, size, true));
  const std::pair<const char*, bench::LongWord> long_words[] = {
      {"long-random", bench::LongWord::kRandom},
      {"long-prefix", bench::LongWord::kSharedPrefix},
      {"long-shifted", bench::LongWord::kShifted},
  };
  for (const auto& [name, kind] : long_words) {
    WriteSet(root / name, bench::LongNamesAndWords(1212, kind));
  }
  const std::pair<const char*, bench::LongName> long_names[] = {
      {"long-creature", bench::LongName::kLatinCreature},
      {"long-stat", bench::LongName::kStat},
      {"long-mixed", bench::LongName::kMixedCreature},
      {"long-word", bench::LongName::kUnknownWord},
  };
  for (const auto& [name, kind] : long_names) {
    WriteSet(root / name, bench::OneLongName(1313, size, kind));
  }
  return 0;
}
