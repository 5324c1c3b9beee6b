// Generated data files for the benchmarks.
//
// Every file is a pure function of its seed and size: the generator uses its own random
// number sequence (no standard distribution, whose results differ between libraries), so the
// same arguments give the same bytes on every machine. Texts are Russian-looking words in code
// page 866, lines end with CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// A small, fast, fully specified random sequence (splitmix64).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A number in 0..bound-1 (bound > 0).
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
  // A number in low..high.
  int32_t Between(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
  }

 private:
  uint64_t state_;
};

// The files of one run of the program: the two data files and its standard input.
struct DataSet {
  std::string stat_file;      // creastat.txt
  std::string question_file;  // creaques.txt
  std::string answers;        // standard input; empty for a run that ends at the first question
};

// count distinct capitalised words of 4 to 10 letters.
std::vector<std::string> DistinctNames(Random& random, int count);

// A creature stat file in the ordinary style (aligned columns, a blank line after each
// creature) giving each of creatures creatures a value on every stat; stat i belongs to group
// i % groups.
std::string StatFileFor(Random& random, const std::vector<std::string>& stats, int creatures,
                        int groups);

// About size bytes of ordinary creature stat records: creatures from a pool of 48, the given
// stats in 16 groups, values -10..20, a blank line after each creature's run.
std::string OrdinaryStatRecords(Random& random, const std::vector<std::string>& stats,
                                std::size_t size);

// About size bytes of a questionnaire in the ordinary style: comments, quoted questions and
// options, one to four effects per option on the given stats, CR LF.
std::string OrdinaryQuestions(Random& random, const std::vector<std::string>& stats,
                              std::size_t size);

// A questionnaire that is mostly effects: lines options, each with eight effects on stats
// drawn from stats, every stat name padded with spaces to width. Two calls with equally seeded
// random sequences give files with the same tokens at the same places apart from the stat
// names, and of the same size when width is at least the longest name of both.
std::string EffectHeavyQuestions(Random& random, const std::vector<std::string>& stats, int lines,
                                 std::size_t width);

// The first bytes of text up to and including the last line end within size bytes.
std::string LinesWithin(const std::string& text, std::size_t size);

// The data set with every table at its capacity: 64 creatures with values on all 256 stats of
// 64 groups, 256 questions with 4 options each and 4 effects per option (4096), and an answer
// sheet that answers every question and the closing pause.
DataSet MaximumCapacity(uint64_t seed);

// The record RepeatedRecord repeats: "Кот Ум Я 7" and CR LF, 12 bytes in code page 866, so
// that 100 MB hold over eight million of them.
inline constexpr std::string_view kRepeatedRecord = "\x8A\xAE\xE2 \x93\xAC \x9F 7\r\n";
inline constexpr std::string_view kRepeatedStat = "\x9F";

// A stat file of kRepeatedRecord repeated as many whole times as fit in size bytes (at least
// once), with a small questionnaire whose options move its stat: every record after the first
// replaces the same value.
DataSet RepeatedRecord(std::size_t size);

// A stat file of size / 2 line feeds followed by a few ordinary records of four creatures on
// eight stats, with a small ordinary questionnaire on those stats.
DataSet LineFeedsFirst(uint64_t seed, std::size_t size);

// The shapes that a hostile pass once found slow or large in creacheck, each with a small
// counterpart file so that both files load. The answer sheet of each is Escape, which ends
// createst's run at its first question.

// A stat file of size spaces without a line feed, then 256 records that each bring a new
// creature (all but 64 of them dropped) and a new stat name.
DataSet SpacesThenNewNames(uint64_t seed, std::size_t size);

// About size bytes of stat records on one line, separated by spaces: 64 creatures, 64 groups
// and 256 stats, each name first written at its own step along the line (the last near the
// end), each record on names already written.
DataSet RecordsOnOneLine(uint64_t seed, std::size_t size);

// A question file of one question whose quoted text holds line feeds up to size bytes:
// `? "x`, the line feeds, `y"`.
DataSet LineFeedsInQuote(std::size_t size);

// A question whose closing quote is missing, so that every later quote pairs with the wrong
// one, then unknown words followed by a number up to size bytes, each a misspelling of one of
// 256 stat names (one letter replaced): on a line each, or all on one line.
DataSet WordsAfterMissingQuote(uint64_t seed, std::size_t size, bool one_line);

// 256 stat names of name_size letters (by default 64 MB of stat file) and 20 unknown words as
// long, each followed by a number in the question file; the words are random letters, or a
// name with its last 1000 letters changed (sharing all the rest), or a name shifted by one
// character (its first letter dropped, a letter added at the end).
inline constexpr std::size_t kLongStatNameSize = std::size_t{250} * 1000;
enum class LongWord : uint8_t { kRandom, kSharedPrefix, kShifted };
DataSet LongNamesAndWords(uint64_t seed, LongWord kind, std::size_t name_size = kLongStatNameSize);

// A data file of size bytes that is one long name: a creature name of Latin letters, a stat
// name, a creature name alternating Latin and Cyrillic letters, or an unknown word before a
// number in the question file.
enum class LongName : uint8_t { kLatinCreature, kStat, kMixedCreature, kUnknownWord };
DataSet OneLongName(uint64_t seed, std::size_t size, LongName kind);

// Stat names for the per-token cost comparison: 8 short ones (3 to 5 characters), or 256 long
// ones (kLongNameWidth characters) that share an 18-character prefix.
inline constexpr std::size_t kLongNameWidth = 21;
std::vector<std::string> ShortStatNames();
std::vector<std::string> LongPrefixedStatNames();

}  // namespace bench
