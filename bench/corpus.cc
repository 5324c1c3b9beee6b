/*
 * Builds the benchmark data files in memory by appending words, sentences, records and effects to
 * strings. Small helpers each add one element to the caller's string, and the outer functions
 * combine them into one file or into a whole DataSet. Random is passed by reference and carries
 * the only shared state, so the order and number of draws are part of the output: one draw added,
 * removed or moved changes the bytes that follow. Where a set needs both files, the stat names are
 * fixed first and given to both, so that the effects in the questions refer to stats that have
 * records.
 */
#include "bench/corpus.h"

#include <algorithm>
#include <set>

namespace bench {
namespace {

// Code page 866 letters: lower case а..п are A0..AF and р..я E0..EF; the capital of a letter
// in A0..AF is 0x20 lower, of one in E0..EF 0x50 lower.
constexpr unsigned char kVowels[] = {0xA0, 0xA5, 0xA8, 0xAE, 0xE3, 0xEB, 0xED, 0xEE, 0xEF};
// No byte stands in both tables, and all lie in A0..AF or E0..EF, the two ranges Capital can
// convert. A letter added here changes the bound Pick draws with, and so the generated texts.
constexpr unsigned char kConsonants[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA6, 0xA7, 0xAA,
                                         0xAB, 0xAC, 0xAD, 0xAF, 0xE0, 0xE1, 0xE2,
                                         0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9};

// Takes a byte from the two tables above: 0xA1 gives 0x81 and 0xE1 gives 0x91.
char Capital(unsigned char lower) {
  return static_cast<char>(lower >= 0xE0 ? lower - 0x50 : lower - 0x20);
}

// N is deduced from the table, so the bound always matches its length and the index stays inside
// it.
template <std::size_t N>
unsigned char Pick(Random& random, const unsigned char (&letters)[N]) {
  return letters[random.Below(N)];
}

// A word of length letters, alternating consonants and vowels.
std::string Word(Random& random, int length, bool capital) {
  std::string word;
  // One word in three starts with a vowel; from there the two kinds strictly alternate.
  bool vowel = random.Below(3) == 0;
  for (int i = 0; i < length; ++i) {
    unsigned char c = vowel ? Pick(random, kVowels) : Pick(random, kConsonants);
    word.push_back(i == 0 && capital ? Capital(c) : static_cast<char>(c));
    vowel = !vowel;
  }
  return word;
}

// A sentence of roughly the given number of bytes, with commas and a final mark; never holds a
// quote, an apostrophe or a '>'.
void AppendSentence(Random& random, std::string& out, int bytes, char mark) {
  // out may already hold earlier text, so the length is measured from here and not from the start
  // of the string.
  std::size_t start = out.size();
  bool first = true;
  // The length is tested before a word is added, so the sentence overshoots: asked for 20 bytes,
  // it can stand at 19, gain a 3-byte dash and a 9-letter word, and end at 32 with its mark.
  while (static_cast<int>(out.size() - start) < bytes) {
    // The second draw is made only when the first did not choose a comma, so the number of draws
    // varies with the text.
    if (!first) out += random.Below(7) == 0 ? ", " : (random.Below(15) == 0 ? " - " : " ");
    out += Word(random, random.Between(1, 9), first);
    first = false;
  }
  out.push_back(mark);
}

// Fills the field begun at start up to width. A name that reaches or exceeds the width still gets
// one space, since without it two fields would run together: a 10-letter creature name in its
// 10-wide column takes 11 bytes.
void Pad(std::string& out, std::size_t start, std::size_t width) {
  std::size_t length = out.size() - start;
  out.append(length < width ? width - length : 1, ' ');
}

void AppendRecord(std::string& out, const std::string& creature, const std::string& group,
                  const std::string& stat, int32_t value) {
  std::size_t start = out.size();
  out += creature;
  Pad(out, start, 10);
  start = out.size();
  out += group;
  Pad(out, start, 9);
  start = out.size();
  out += stat;
  Pad(out, start, 14);
  out += std::to_string(value);
  out += "\r\n";
}

// Appends count effects on stats drawn from stats; each name is padded with spaces to width.
void AppendEffects(Random& random, std::string& out, const std::vector<std::string>& stats,
                   int count, int32_t low, int32_t high, std::size_t width = 0) {
  for (int i = 0; i < count; ++i) {
    out += ' ';
    // Picking a name costs one draw however many stats there are, so two equally seeded sequences
    // stay in step over lists of different lengths. The same stat may come up twice in one option.
    const std::string& name = stats[random.Below(static_cast<uint32_t>(stats.size()))];
    out += name;
    if (name.size() < width) out.append(width - name.size(), ' ');
    out += ' ';
    int32_t value = random.Between(low, high);
    // An effect of 0 is written as 1, so with the range -3..5 the value 1 comes up for two of the
    // nine draws.
    out += std::to_string(value == 0 ? 1 : value);
  }
}

}  // namespace

uint64_t Random::Next() {
  // The state moves by a fixed odd step and only the copy z is mixed; unsigned arithmetic wraps by
  // definition, so overflow here is harmless and the same on every machine.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<std::string> DistinctNames(Random& random, int count) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  while (static_cast<int>(names.size()) < count) {
    std::string name = Word(random, random.Between(4, 10), true);
    // The set only detects repeats; the vector keeps the order of drawing, which callers index by.
    // A repeated word is dropped, but its draws stay spent.
    if (seen.insert(name).second) names.push_back(name);
  }
  return names;
}

std::string StatFileFor(Random& random, const std::vector<std::string>& stats, int creatures,
                        int groups) {
  std::vector<std::string> creature_names = DistinctNames(random, creatures);
  std::vector<std::string> group_names = DistinctNames(random, groups);
  std::string out;
  for (const std::string& creature : creature_names) {
    for (std::size_t s = 0; s < stats.size(); ++s) {
      // The group depends on the stat's index alone, so a stat has the same group under every
      // creature: with 10 groups, stat 57 is always in group 7. groups must be above 0 for the
      // remainder to be defined.
      AppendRecord(out, creature, group_names[s % group_names.size()], stats[s],
                   random.Between(1, 10));
    }
    out += "\r\n";
  }
  return out;
}

std::string OrdinaryStatRecords(Random& random, const std::vector<std::string>& stats,
                                std::size_t size) {
  std::vector<std::string> creatures = DistinctNames(random, 48);
  std::vector<std::string> groups = DistinctNames(random, 16);
  std::string out;
  // The loop may pass size by one run. With 10-letter names a record takes at most 41 bytes, so 40
  // records and the blank line are 1642 bytes, and the slack avoids a reallocation of a very large
  // string.
  out.reserve(size + 4096);
  while (out.size() < size) {
    const std::string& creature = creatures[random.Below(48)];
    int records = random.Between(10, 40);
    for (int i = 0; i < records; ++i) {
      // A creature can come up in several runs and a stat more than once in a run, so later
      // records may give a new value for a pair already written.
      uint32_t s = random.Below(static_cast<uint32_t>(stats.size()));
      AppendRecord(out, creature, groups[s % 16], stats[s], random.Between(-10, 20));
    }
    out += "\r\n";
  }
  return out;
}

std::string OrdinaryQuestions(Random& random, const std::vector<std::string>& stats,
                              std::size_t size) {
  std::string out;
  out.reserve(size + 4096);
  while (out.size() < size) {
    if (random.Below(8) == 0) {
      out += '<';
      // The sentence cannot contain '>', so the comment ends at the bracket written after it and
      // not earlier.
      AppendSentence(random, out, random.Between(30, 200), '.');
      out += ">\r\n";
    }
    out += "? \"";
    AppendSentence(random, out, random.Between(20, 120), '?');
    out += "\"\r\n";
    int options = random.Between(2, 6);
    for (int o = 0; o < options; ++o) {
      out += random.Below(10) == 0 ? "  - \"" : "  : \"";
      AppendSentence(random, out, random.Between(10, 90), '.');
      out += "\"  ";
      AppendEffects(random, out, stats, random.Between(1, 4), -3, 5);
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

std::string EffectHeavyQuestions(Random& random, const std::vector<std::string>& stats, int lines,
                                 std::size_t width) {
  std::string out;
  for (int line = 0; line < lines; ++line) {
    // Every fourth option is preceded by a new question. The last question gets what is left: 10
    // lines give questions of 4, 4 and 2 options.
    if (line % 4 == 0) {
      out += "? \"";
      AppendSentence(random, out, 20, '?');
      out += "\"\r\n";
    }
    out += "  : \"";
    AppendSentence(random, out, 12, '.');
    out += '"';
    AppendEffects(random, out, stats, 8, -3, 5, width);
    out += "\r\n";
  }
  return out;
}

std::string LinesWithin(const std::string& text, std::size_t size) {
  if (text.size() <= size) return text;
  // Searching back from index size - 1 keeps the line feed itself within the limit: "ab", LF,
  // "cd", LF cut to 5 bytes gives "ab" and its LF, 3 bytes.
  std::size_t end = text.rfind('\n', size - 1);
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

DataSet MaximumCapacity(uint64_t seed) {
  Random random(seed);
  std::vector<std::string> creatures = DistinctNames(random, 64);
  std::vector<std::string> groups = DistinctNames(random, 64);
  std::vector<std::string> stats = DistinctNames(random, 256);
  DataSet set;
  for (const std::string& creature : creatures) {
    for (int s = 0; s < 256; ++s) {
      int32_t value = random.Between(-9, 9);
      // Four neighbouring stats share a group, so stat 255 falls in group 63, the last. A drawn 0
      // becomes 5, so no record holds a zero.
      AppendRecord(set.stat_file, creature, groups[s / 4], stats[s], value == 0 ? 5 : value);
    }
    set.stat_file += "\r\n";
  }
  for (int q = 0; q < 256; ++q) {
    set.question_file += "? \"";
    AppendSentence(random, set.question_file, random.Between(20, 80), '?');
    set.question_file += "\"\r\n";
    for (int o = 0; o < 4; ++o) {
      set.question_file += "  : \"";
      AppendSentence(random, set.question_file, random.Between(10, 60), '.');
      set.question_file += "\" ";
      AppendEffects(random, set.question_file, stats, 4, -3, 5);
      set.question_file += "\r\n";
    }
    set.question_file += "\r\n";
    // One key from 1 to 4 for each question, matching its four options. The draw comes after the
    // question's text, so it also shifts the texts of the questions that follow.
    set.answers.push_back(static_cast<char>('1' + random.Below(4)));
  }
  set.answers += "\r";  // the key that ends the pause before the totals
  return set;
}

DataSet RepeatedRecord(std::size_t size) {
  DataSet set;
  // Only whole records are written: 100 bytes hold 8 of 12 bytes, 96 in all, and a size under 12
  // still gives one.
  const std::size_t count = std::max<std::size_t>(1, size / kRepeatedRecord.size());
  set.stat_file.reserve(count * kRepeatedRecord.size());
  for (std::size_t i = 0; i < count; ++i) set.stat_file += kRepeatedRecord;
  // The fixed seed keeps the question file identical at every size, so only the stat file grows.
  Random random(6006);
  set.question_file = "? \"";
  AppendSentence(random, set.question_file, 40, '?');
  set.question_file += "\"\r\n";
  for (int32_t value : {3, -2}) {
    set.question_file += "  : \"";
    AppendSentence(random, set.question_file, 30, '.');
    set.question_file += "\" ";
    set.question_file += kRepeatedStat;
    set.question_file += " " + std::to_string(value) + "\r\n";
  }
  return set;
}

DataSet LineFeedsFirst(uint64_t seed, std::size_t size) {
  Random random(seed);
  std::vector<std::string> stats = DistinctNames(random, 8);
  DataSet set;
  set.stat_file.assign(size / 2, '\n');
  set.stat_file += StatFileFor(random, stats, 4, 2);
  set.question_file = OrdinaryQuestions(random, stats, 4000);
  return set;
}

namespace {

// The answer sheet of the hostile shapes: Escape ends the run at the first question.
constexpr char kEscape[] = "\x1b";

// Draws use 26 and not Pick, because the array's own length is 27 with its terminating zero, which
// must never become a letter.
constexpr char kLatin[] = "abcdefghijklmnopqrstuvwxyz";

// length random lower-case Latin letters.
std::string LatinLetters(Random& random, std::size_t length) {
  std::string letters(length, ' ');
  for (char& c : letters) c = kLatin[random.Below(26)];
  return letters;
}

// A letter of the same script as c that is not c: Latin for a Latin letter, Cyrillic otherwise.
char OtherLetter(Random& random, char c) {
  // Draws until the letter differs, which ends because both scripts have more than one letter.
  // Both sides are compared as char, since a high byte held as unsigned char would not equal its
  // signed form. A capital Cyrillic letter is replaced by a lower-case one.
  for (;;) {
    const char other = c >= 'a' && c <= 'z'
                           ? kLatin[random.Below(26)]
                           : static_cast<char>(random.Below(2) == 0 ? Pick(random, kVowels)
                                                                    : Pick(random, kConsonants));
    if (other != c) return other;
  }
}

// A small ordinary questionnaire whose options move the given stats.
std::string SmallQuestions(Random& random, const std::vector<std::string>& stats) {
  return OrdinaryQuestions(random, stats, 4000);
}

}  // namespace

DataSet SpacesThenNewNames(uint64_t seed, std::size_t size) {
  Random random(seed);
  const std::vector<std::string> creatures = DistinctNames(random, 256);
  const std::vector<std::string> groups = DistinctNames(random, 16);
  std::vector<std::string> stats;
  stats.reserve(256);
  for (int i = 0; i < 256; ++i) stats.push_back("Stat" + std::to_string(i));
  DataSet set;
  // A record here takes at most 33 bytes, so 40 for each leaves room and the long run of spaces is
  // not copied again while records are added.
  set.stat_file.reserve(size + std::size_t{256} * 40);
  set.stat_file.assign(size, ' ');
  for (std::size_t i = 0; i < 256; ++i) {
    // Each record ends with a space and not a line end, so the whole file stays a single line.
    set.stat_file += creatures[i] + ' ' + groups[i % 16] + ' ' + stats[i] + ' ' +
                     std::to_string(random.Between(1, 10)) + ' ';
  }
  set.question_file = SmallQuestions(random, stats);
  set.answers = kEscape;
  return set;
}

DataSet RecordsOnOneLine(uint64_t seed, std::size_t size) {
  Random random(seed);
  const std::vector<std::string> creatures = DistinctNames(random, 64);
  const std::vector<std::string> groups = DistinctNames(random, 64);
  const std::vector<std::string> stats = DistinctNames(random, 256);
  // The names come one after another at even steps along the line: the first creature and
  // stat at the start, the last of the 320 near the end.
  constexpr std::size_t kNames = 64 + 256;
  // Counts of names already written, and so the bounds for picking a known one. Both start at 1
  // because the first record writes creature 0 and stat 0.
  std::size_t creatures_named = 1, stats_named = 1;
  DataSet set;
  std::string& out = set.stat_file;
  out.reserve(size + 64);
  while (out.size() < size) {
    std::size_t c = random.Below(static_cast<uint32_t>(creatures_named));
    std::size_t s = random.Below(static_cast<uint32_t>(stats_named));
    const std::size_t named = creatures_named + stats_named;
    // At most one new name enters per record. With size 3200000 the step is 10000 bytes: the third
    // name is due at 10000 and the 320th at 3180000.
    if (named < kNames && out.size() >= (named - 1) * (size / kNames)) {
      // A stat for every creature, as in the tables at capacity: four stats, then a creature.
      if (creatures_named == 64 || stats_named < 4 * creatures_named) {
        // The new name replaces only the stat index, so it appears beside a creature already
        // known; the other branch does the reverse. The 64th creature comes after 252 stats, which
        // leaves four stats for the end.
        s = stats_named++;
      } else {
        c = creatures_named++;
      }
    }
    out += creatures[c] + ' ' + groups[s % 64] + ' ' + stats[s] + ' ' +
           std::to_string(random.Between(-10, 20)) + ' ';
  }
  set.question_file = OrdinaryQuestions(random, stats, 8000);
  set.answers = kEscape;
  return set;
}

DataSet LineFeedsInQuote(std::size_t size) {
  Random random(8008);
  const std::vector<std::string> stats = DistinctNames(random, 8);
  DataSet set;
  set.stat_file = StatFileFor(random, stats, 4, 2);
  set.question_file = "? \"x";
  // The text around the line feeds takes 8 bytes, 4 before and 4 after, so the file is exactly
  // size bytes: 100 gives 92 line feeds. A size of 8 or less gives one line feed.
  set.question_file.append(size > 8 ? size - 8 : 1, '\n');
  set.question_file += "y\"\r\n";
  set.answers = kEscape;
  return set;
}

DataSet WordsAfterMissingQuote(uint64_t seed, std::size_t size, bool one_line) {
  Random random(seed);
  const std::vector<std::string> stats = DistinctNames(random, 256);
  const std::set<std::string> names(stats.begin(), stats.end());
  DataSet set;
  set.stat_file = StatFileFor(random, stats, 4, 16);
  // The question's text runs on into its first option; the stray quote at the end of the
  // second option puts the quotes after it in pairs again, so the words are plain words.
  std::string& out = set.question_file;
  out.reserve(size + 64);
  out += "? \"";
  AppendSentence(random, out, 40, '?');
  out += "\r\n  : \"";
  AppendSentence(random, out, 20, '.');
  out += "\" " + stats[0] + " 1\r\n  : \"";
  AppendSentence(random, out, 20, '.');
  // This is the sixth quote: they pair as first with second, third with fourth, fifth with sixth.
  // Without it the fifth would open a text that swallows all the words below.
  out += "\" " + stats[1] + " 2 \"\r\n";
  while (out.size() < size) {
    std::string word = stats[random.Below(256)];
    // One letter is always replaced. If that happens to spell another stat name, a further letter
    // is changed on top, so the result is never a known name.
    do {
      const std::size_t at = random.Below(static_cast<uint32_t>(word.size()));
      word[at] = OtherLetter(random, word[at]);
    } while (names.count(word) != 0);
    // The draws do not depend on one_line, so both forms give the same words in the same order;
    // the shorter separator lets the single line hold more of them within size.
    out += word + ' ' + std::to_string(random.Between(1, 9)) + (one_line ? " " : "\r\n");
  }
  set.answers = kEscape;
  return set;
}

DataSet LongNamesAndWords(uint64_t seed, LongWord kind, std::size_t name_size) {
  Random random(seed);
  std::vector<std::string> stats;
  stats.reserve(256);
  for (int i = 0; i < 256; ++i) stats.push_back(LatinLetters(random, name_size));
  DataSet set;
  set.stat_file.reserve(256 * (name_size + 16));
  for (const std::string& stat : stats) set.stat_file += "Cat Mood " + stat + " 5\r\n";
  std::string& out = set.question_file;
  out = "? \"Who are you?\"\r\n  : \"A cat.\"\r\n";
  for (std::size_t i = 0; i < 20; ++i) {
    // Steps of 12 spread the 20 words over the names; the last index is 228, inside the 256.
    const std::string& name = stats[i * 12];
    std::string word;
    switch (kind) {
      case LongWord::kRandom:
        word = LatinLetters(random, name_size);
        break;
      case LongWord::kSharedPrefix:
        word = name;
        // Every one of the last 1000 letters differs from the name's letter at that place: for
        // 250000 letters, places 249000 to 249999. A name of 1000 letters or fewer is changed
        // throughout.
        for (std::size_t at = word.size() - std::min<std::size_t>(1000, word.size());
             at < word.size(); ++at) {
          word[at] = OtherLetter(random, word[at]);
        }
        break;
      case LongWord::kShifted:
        // The length stays the same while each letter moves one place forward: "abcd" becomes
        // "bcd" and a letter other than d. The name must not be empty.
        word = name.substr(1) + OtherLetter(random, name.back());
        break;
    }
    out += word + ' ' + std::to_string(random.Between(1, 9)) + "\r\n";
  }
  set.answers = kEscape;
  return set;
}

DataSet OneLongName(uint64_t seed, std::size_t size, LongName kind) {
  Random random(seed);
  DataSet set;
  const std::string record_end = " Mood Calm 5\r\n";
  auto name = [&](bool mixed) {
    // The fixed tail takes 14 bytes, so a size of 100 leaves 86 letters; size must be at least 14
    // for the subtraction to hold.
    std::string letters = LatinLetters(random, size - record_end.size());
    if (mixed) {
      // Only odd places are overwritten, after the Latin letters were drawn, so the mixed name
      // agrees with the plain one of the same seed at even places.
      for (std::size_t i = 1; i < letters.size(); i += 2) {
        letters[i] = static_cast<char>(Pick(random, kConsonants));
      }
    }
    return letters;
  };
  // The last line is left open so that the unknown word can follow its effect; the line end is
  // added after the switch.
  set.question_file = "? \"Who are you?\"\r\n  : \"A cat.\" Calm 1\r\n  : \"A dog.\" Bold 2";
  switch (kind) {
    case LongName::kLatinCreature:
      set.stat_file = name(false) + record_end;
      break;
    case LongName::kMixedCreature:
      set.stat_file = name(true) + record_end;
      break;
    case LongName::kStat:
      set.stat_file = "Cat Mood " + name(false) + " 5\r\nCat Mood Calm 5\r\n";
      break;
    case LongName::kUnknownWord:
      set.stat_file = "Cat Mood Calm 5\r\n";
      set.question_file += ' ' + name(false) + " 3";
      break;
  }
  // Each case above writes a record for Calm and this one adds Bold, so both stats named by the
  // options exist whichever kind is chosen.
  set.stat_file += "Dog Mood Bold 5\r\n";
  set.question_file += "\r\n";
  set.answers = kEscape;
  return set;
}

std::vector<std::string> ShortStatNames() {
  return {"Wit", "Might", "Ire", "Calm", "Sly", "Zeal", "Grit", "Vim"};
}

std::vector<std::string> LongPrefixedStatNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 256; ++i) {
    // Adding 1000 and dropping the first digit pads with zeros: 7 becomes 1007 and then 007, so
    // all the names have the same length.
    std::string digits = std::to_string(1000 + i).substr(1);
    names.push_back("Temperament_trait_" + digits);
  }
  return names;
}

}  // namespace bench
