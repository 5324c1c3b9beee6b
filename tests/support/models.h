// Reference models of the readers, and the loaded tables written out, for the tests and the
// fuzzers alike: nothing here needs a test framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// The question file's token reader (questionnaire/token_reader.h) written out plainly: one
// byte at a time from a string, each rule in turn, with no fast path. The reader must give
// the same tokens, start offsets and end positions for every input.
class TokenModel {
 public:
  // Reads bytes, which must outlive the model.
  explicit TokenModel(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return at_ >= bytes_.size(); }
  // The offset of the next byte to read.
  std::size_t position() const { return at_; }

  // Reads the next token into token, empty when only blanks remain; returns the offset of its
  // first character (the end, for an empty token).
  uint64_t Next(std::string& token);

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The profile tables in short, one section after another: groups, stats with their group,
// creatures, the values given and the creature group maxima above 1, all by name, in table
// order: "groups: G | stats: A/G | creatures: Cat | values: Cat.A=5 | max: Cat.G=5".
std::string ProfileTables();

// The questionnaire tables in the same way: every question, every option with its question's
// index (and '*' when it is chosen), every effect as option.stat=value:
// "questions: "Q" | options: 0:"A" 0:"B"* | effects: 0.A=2".
std::string QuestionTables();

}  // namespace testing_support
