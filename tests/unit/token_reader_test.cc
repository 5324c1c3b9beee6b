// The question file's token reader: every documented token shape, read through buffers of
// several sizes (block boundaries must never change a token), and the byte-at-a-time model
// (tests/support/models.h) compared with it on random inputs.
#include "questionnaire/token_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/byte_file.h"
#include "tests/support/models.h"
#include "tests/support/test_files.h"

namespace {

using namespace std::string_literals;
using testing_support::TempDir;

// The buffer sizes every input is read with: one byte at a time, tiny blocks that cut runs at
// every position, an odd size, and the default.
const std::size_t kBufferSizes[] = {1, 2, 3, 17, runtime::kDefaultReadBufferSize};

// Reads a whole file into a list of tokens, so that a test can compare one input across several
// block sizes.
class TokenReaderTest : public ::testing::Test {
 protected:
  // Reads every token of path, through blocks of block_size bytes, until the empty one; the
  // empty token must come at the end of the file and nowhere else.
  static std::vector<std::string> ReadAll(const std::string& path, std::size_t block_size,
                                          std::size_t limit) {
    // The file is opened anew on each call, so every reading starts at its first byte with its own
    // block size.
    runtime::ByteFile file(path.c_str(), block_size);
    std::vector<std::string> tokens;
    std::string token;
    for (;;) {
      creaques::ReadToken(file, token);
      // An empty token can serve as the end mark because a quoted empty text still gives a token
      // holding its opening quote.
      if (token.empty()) break;
      tokens.push_back(token);
      // Callers pass the input's size as limit. A token takes at least one byte, so a longer list
      // means the reader has stopped advancing, and without this check the loop would not end.
      if (tokens.size() > limit) {
        ADD_FAILURE() << "more tokens than input bytes";
        break;
      }
    }
    // Without this, a reader that gave up early would only show as a shorter list of tokens.
    EXPECT_TRUE(file.AtEnd()) << "an empty token before the end of the file";
    return tokens;
  }

  TempDir dir_;
};

// The expected tokens leave out the empty one that ends the file, since ReadAll does not store it.
struct TokenCase {
  const char* what;
  std::string input;
  std::vector<std::string> tokens;
};

// A quoted token keeps its opening quote, always written as a double quote, and drops the closing
// one. One ordinary character right after the closing quote still joins the token: "abc"de gives
// "abcd and then e. A blank there is consumed, while a delimiter or an opening bracket is left for
// the next token. Inside quotes a run of control characters becomes one space and a tab becomes a
// space of its own, so CR LF, tab, CR LF between a and b gives three spaces.
TEST_F(TokenReaderTest, EveryDocumentedShapeAtEveryBufferSize) {
  // Inputs holding NUL need the s suffix, as a plain literal would be cut at its first NUL. A hex
  // escape takes in every hex digit that follows, so \x1A stands in a literal of its own before
  // text such as "cd".
  const TokenCase cases[] = {
      // Blanks and words.
      {"empty file", "", {}},
      {"blanks only", " \t \r\n  \r\n\t", {}},
      {"words", "abc def  ghi", {"abc", "def", "ghi"}},
      {"tabs separate words", "\tabc\tdef\t", {"abc", "def"}},
      {"line breaks separate words", "abc\r\ndef\nghi\r", {"abc", "def", "ghi"}},
      {"bytes 128 to 255 are ordinary", "\x80\xFF\xFEx \xA0", {"\x80\xFF\xFEx", "\xA0"}},
      {"NUL separates words", "a\0b\0\0\0c"s, {"a", "b", "c"}},
      {"NUL bytes at the start", "\0\0\0abc"s, {"abc"}},
      {"Ctrl-Z is a control character",
       "ab\x1A"
       "cd",
       {"ab", "cd"}},
      {"Ctrl-Z first, then more",
       "\x1A"
       "abc\x1A",
       {"abc"}},

      // Delimiters.
      {"a delimiter alone", ";", {";"}},
      {"a delimiter ends a word", "abc;def", {"abc", ";", "def"}},
      {"every delimiter", "a,b:c=d;e", {"a", ",", "b", ":", "c", "=", "d", ";", "e"}},
      {"delimiters in a row", ";;=,", {";", ";", "=", ","}},
      {"a delimiter before a word", ":Yes", {":", "Yes"}},
      {"a delimiter after blanks", "  =  5", {"=", "5"}},
      {"the question mark is no delimiter", "?Question", {"?Question"}},
      {"the minus is no delimiter", "-Yes - No", {"-Yes", "-", "No"}},
      {"a question mark against a quoted text", "?\"Why not\"", {"?\"Why not"}},
      {"a colon against a quoted text", ":\"Yes sir\"", {":", "\"Yes sir"}},

      // Quotes.
      {"a quoted text", "\"a b; c\"", {"\"a b; c"}},
      {"apostrophes quote too", "'say \"hi\"'", {"\"say \"hi\""}},
      {"an apostrophe inside double quotes", "\"it's\"", {"\"it's"}},
      {"brackets inside quotes", "\"<a> b\" c", {"\"<a> b", "c"}},
      {"a quote opened mid-word", "ab\"c d\"", {"ab\"c d"}},
      {"an apostrophe opened mid-word", "it's fine' x", {"it\"s fine", "x"}},
      {"a quoted empty text", "\"\"", {"\""}},
      {"an apostrophe-quoted empty text", "''", {"\""}},
      {"a doubled quote does not escape", "\"abc\"\"def\"", {"\"abc\"", "def\""}},
      {"an apostrophe after a closing quote", "\"abc\"'x'", {"\"abc\"", "x\""}},
      {"a character glued after a closing quote", "\"abc\"de", {"\"abcd", "e"}},
      {"a blank after a closing quote is consumed", "\"abc\" d", {"\"abc", "d"}},
      {"a delimiter after a closing quote", "\"abc\";d", {"\"abc", ";", "d"}},
      {"a bracket after a closing quote", "\"abc\"<c>", {"\"abc", "<c>"}},
      {"a line break after a closing quote", "\"abc\"\r\nd", {"\"abc", "d"}},
      {"an unterminated quote", "x \"abc def; <x>\r\n", {"x", "\"abc def; <x> "}},
      {"an unterminated apostrophe", "'don t", {"\"don t"}},
      {"an unterminated quote mid-word", "don't", {"don\"t"}},

      // Control characters and tabs inside quotes and brackets.
      {"a line break inside quotes", "\"a\r\nb\"", {"\"a b"}},
      {"a long control run inside quotes", "\"a\r\n\0\x1A\r\nb\""s, {"\"a b"}},
      {"a tab inside quotes", "\"a\tb\"", {"\"a b"}},
      {"runs of spaces inside quotes stay", "\"a   b\"", {"\"a   b"}},
      {"a tab breaks a control run", "\"a\r\n\t\r\nb\"", {"\"a   b"}},
      {"control runs inside brackets", "<a\r\n\r\nb\tc>", {"<a b c>"}},
      {"NUL and Ctrl-Z inside quotes",
       "\"a\0\0b\x1A"
       "c\""s,
       {"\"a b c"}},
      {"0xFF inside quotes", "\"\xFF\xFF\" \xFF", {"\"\xFF\xFF", "\xFF"}},
      {"a control run open across the closing quote", "\"abc\n\"x", {"\"abc x"}},
      {"a control run closed before the closing quote", "\"abc\n\" x", {"\"abc ", "x"}},
      {"a quoted text ending in a line break glues the next word",
       "\"abc\r\n\"\r\nFluff 3",
       {"\"abc F", "luff", "3"}},

      // Brackets.
      {"a bracketed text", "<any text, even; this>", {"<any text, even; this>"}},
      {"a bracket ends a word", "x<y>", {"x", "<y>"}},
      {"a bracket closes its token", "<a>b", {"<a>", "b"}},
      {"a bracket opens only at the start", "<a<b> c", {"<a<b>", "c"}},
      {"quotes inside brackets are ordinary", "<\"x>\"", {"<\"x>", "\""}},
      {"an unterminated bracket", "<abc; def", {"<abc; def"}},
      {"a lone opening bracket", "<", {"<"}},
      {"a closing bracket is ordinary outside brackets", "a>b > c", {"a>b", ">", "c"}},
      {"a word after a quote mid-word, then a bracket", "a\"b\"<c>", {"a\"b", "<c>"}},
  };
  for (std::size_t size : kBufferSizes) {
    for (const TokenCase& c : cases) {
      std::string path = dir_.Write("tokens.txt", c.input);
      // With the input's size as limit, the empty file allows no token at all.
      EXPECT_EQ(ReadAll(path, size, c.input.size()), c.tokens)
          << c.what << ", read buffer of " << size << " bytes";
    }
  }
}

TEST_F(TokenReaderTest, AgreesWithAByteAtATimeReaderOnRandomInputs) {
  // Rich in everything that changes the reader's course.
  const std::string alphabet = "\"\"''<<>>;,:= \t\r\n\x1A\0\x01\xFF\x80?-ab"s;
  // The fixed seed repeats the same inputs on every run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(20240601);
  // Both ends of this distribution are included, hence the size less one. Quotes and brackets
  // stand twice in the alphabet and so come up twice as often.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 48);
  const std::size_t sizes[] = {1, 2, 3, 5, 17, runtime::kDefaultReadBufferSize};

  for (int round = 0; round < 1500; ++round) {
    std::string input;
    for (int n = length(random); n > 0; --n) input.push_back(alphabet[pick(random)]);
    std::string path = dir_.Write("random.txt", input);

    // Each token, where it starts, and where the reader stops after it.
    std::vector<std::string> expected_tokens;
    std::vector<uint64_t> expected_starts, expected_ends;
    // The model runs once for each input, because its answer must hold for every block size.
    testing_support::TokenModel model(input);
    std::string token;
    // The closing empty token is recorded as well, so the reader's start and stop at the end of
    // the file are compared too.
    do {
      expected_starts.push_back(model.Next(token));
      expected_tokens.push_back(token);
      expected_ends.push_back(model.position());
    } while (!token.empty());

    for (std::size_t size : sizes) {
      runtime::ByteFile file(path.c_str(), size);
      std::vector<std::string> tokens;
      std::vector<uint64_t> starts, ends;
      do {
        starts.push_back(creaques::ReadToken(file, token));
        tokens.push_back(token);
        // A correct reading has at most one token for each byte plus the empty one, so the size
        // check never cuts it short. It only stops a reader that does not advance, whose list then
        // differs from the model's.
        ends.push_back(file.Position());
      } while (!token.empty() && tokens.size() <= input.size());
      // PrintToString escapes control characters, which keeps the failing input readable in the
      // message.
      const std::string where =
          "input " + testing::PrintToString(input) + ", read buffer of " + std::to_string(size);
      // The first mismatch ends the test, so one fault is not reported again for the remaining
      // sizes and rounds.
      ASSERT_EQ(tokens, expected_tokens) << where;
      ASSERT_EQ(starts, expected_starts) << where;
      // The stopping place can be wrong while the tokens are right: after "a" the reader must
      // consume a following blank, yet the next token would be the same if it were left.
      ASSERT_EQ(ends, expected_ends) << where;
    }
  }
}

// Long runs cross many blocks; the fast paths must stitch them back together.
TEST_F(TokenReaderTest, LongTokensSpanBlocks) {
  // With blocks of 17 bytes this word alone spans at least 295 of them.
  const std::string word(5000, 'w');
  const std::string text(7000, 'q');
  // The tab splits the quoted text into two long runs joined by one space, a token of 14002 bytes
  // with its opening quote. The semicolon and both brackets end their neighbours without blanks,
  // so each long run must stop at exactly the right byte.
  const std::string input = word + " \"" + text + "\t" + text + "\";<" + text + ">" + word;
  for (std::size_t size : kBufferSizes) {
    std::string path = dir_.Write("long.txt", input);
    EXPECT_EQ(
        ReadAll(path, size, input.size()),
        (std::vector<std::string>{word, "\"" + text + " " + text, ";", "<" + text + ">", word}))
        << "read buffer of " << size << " bytes";
  }
}

}  // namespace
