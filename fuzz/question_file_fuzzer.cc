// Fuzzes the question file's token reader and loader on arbitrary bytes.
//
// A small fixed stat table is loaded first, so that effects are recognised. The input is
// written as the question file and then
//  - cut into tokens by the token reader, which must give exactly the tokens, start offsets
//    and end positions of the byte-at-a-time model (tests/support/models.h);
//  - loaded into the questionnaire tables, which must hold their invariants (counts within
//    capacities, the options' questions never decreasing, every effect on a stored option and
//    a stored stat) and equal the model's tables; the only failure allowed is the malformed
//    effect value, naming the very token the model rejects.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/byte_file.h"
#include "runtime/failure.h"
#include "runtime/integer_text.h"
#include "tests/support/models.h"

namespace {

using fuzz_support::Check;
namespace cq = creaques;

// The input's length picks the size: 10 bytes leave a remainder of 1 by the nine sizes, so the
// file is read 2 bytes at a time. Tiny sizes make nearly every token cross a read boundary.
constexpr std::size_t kBlockSizes[] = {
    1, 2, 3, 5, 7, 32, 33, 4096, runtime::kDefaultReadBufferSize};

// The stat table every input is loaded against.
constexpr std::string_view kStatFile =
    "Cat Mind Cunning 5\r\nCat Body Fluff 3\r\nDog Body Strength 7\r\nDog Mind Loyalty -2\r\n"
    "Owl Mind x 1\r\nOwl Body 7 4\r\n";

// The tables the loader should end with. On a malformed value the model stops and keeps what was
// stored before it, and the loader's tables must match that too.
struct ModelTables {
  std::vector<std::string> questions;
  std::vector<std::pair<int32_t, std::string>> options;
  std::vector<cq::Effect> effects;
  std::optional<std::string> bad_value;

  // Takes off one leading quote and nothing else: a text quoted at both ends keeps its closing
  // quote.
  static std::string Unquoted(std::string text) {
    if (!text.empty() && text[0] == '"') text.erase(0, 1);
    return text;
  }

  // A keyword token takes the next token with it as its text, and a stat name takes it as its
  // value. Any other token is skipped alone, so the one after it is tested as a keyword or stat
  // name again.
  explicit ModelTables(std::string_view bytes) {
    testing_support::TokenModel reader(bytes);
    auto next = [&reader] {
      std::string token;
      reader.Next(token);
      return token;
    };
    while (!reader.AtEnd()) {
      std::string t = next();
      if (t == "?") {
        std::string text = Unquoted(next());
        // The text has been read even when the table is full, so it cannot be mistaken for a
        // keyword. Options that follow a dropped question go to the last stored one.
        if (questions.size() < cq::MaxQuestions) questions.push_back(text);
      } else if (t == ":" || t == "-") {
        std::string text = Unquoted(next());
        if (options.size() < cq::MaxOptions && !questions.empty()) {
          options.emplace_back(static_cast<int32_t>(questions.size() - 1), text);
        }
      } else if (int32_t s = creast_u::FindStat(t); s >= 0) {
        std::string v = next();
        // The value is converted before asking whether the effect has an option and room, so a
        // malformed one ends the load even where the effect would have been dropped.
        std::optional<int32_t> value = runtime::ParseInteger(v);
        if (!value) {
          bad_value = v;
          return;
        }
        // The effect goes to the newest stored option, even when another question has come after
        // that option.
        if (effects.size() < cq::MaxEffects && !options.empty()) {
          effects.push_back({static_cast<int32_t>(options.size() - 1), s, *value});
        }
      }
    }
  }
};

// Runs reader and model side by side, one token per turn. Comparing the position after each token
// also catches a reader that returns the right text but consumes too few or too many bytes.
void CheckTokens(const std::string& path, std::string_view bytes, std::size_t block_size) {
  runtime::ByteFile file(path.c_str(), block_size);
  testing_support::TokenModel model(bytes);
  std::string token, expected;
  uint64_t last_start = 0;
  while (!file.AtEnd()) {
    Check(!model.AtEnd(), "the reader has bytes left where the model has none");
    uint64_t start = cq::ReadToken(file, token);
    uint64_t model_start = model.Next(expected);
    Check(token == expected, "a token differs from the model");
    Check(start == model_start, "a token's start offset differs from the model");
    Check(file.Position() == model.position(), "the reader stops at another place than the model");
    Check(start >= last_start, "token start offsets go back");
    last_start = start;
    for (char c : token) {
      // Where char is signed, a byte from 128 up is negative; without the cast 0xE0 would count as
      // -32 and fail.
      Check(static_cast<unsigned char>(c) >= ' ', "a token holds a control character");
    }
  }
  // The loop ends with the reader, so only this check notices a reader that stops early.
  Check(model.AtEnd(), "the model has bytes left where the reader has none");
}

}  // namespace

// Runs once, before the first input. The stat tables loaded here serve every input, because a test
// run empties only the question tables.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string stats = fuzz_support::ScratchFile("creastat.txt");
  fuzz_support::WriteFile(stats, kStatFile);
  creast_u::InitCreatureTables();
  creast_u::LoadCreatureStats(stats.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = fuzz_support::ScratchFile("creaques.txt");
  std::string_view bytes = fuzz_support::AsText(data, size);
  fuzz_support::WriteFile(path, bytes);
  const std::size_t block_size = kBlockSizes[size % std::size(kBlockSizes)];

  CheckTokens(path, bytes, block_size);

  cq::InitQuestionTables();
  std::optional<std::string> failure_message;
  try {
    cq::LoadQuestions(path.c_str(), block_size);
  } catch (const runtime::RunFailure& failure) {
    Check(failure.kind == "EConvertError", "loading a readable file fails with an I/O report");
    failure_message = failure.message;
  }

  ModelTables model(bytes);
  if (model.bad_value) {
    Check(failure_message == "'" + *model.bad_value + "' is not a valid integer value",
          "the malformed value is not reported as the model rejects it");
  } else {
    Check(!failure_message, "the load fails where the model does not");
  }

  // The bounds and the equal counts are checked before the loops, which use the counts to index
  // both the tables and the model's vectors.
  Check(cq::QuestionCount >= 0 && cq::QuestionCount <= cq::MaxQuestions && cq::OptionCount >= 0 &&
            cq::OptionCount <= cq::MaxOptions && cq::EffectCount >= 0 &&
            cq::EffectCount <= cq::MaxEffects,
        "a count is outside its table's capacity");
  Check(cq::QuestionCount == static_cast<int32_t>(model.questions.size()) &&
            cq::OptionCount == static_cast<int32_t>(model.options.size()) &&
            cq::EffectCount == static_cast<int32_t>(model.effects.size()),
        "table counts differ from the model");
  for (int32_t q = 0; q < cq::QuestionCount; ++q) {
    Check(cq::Questions[q] == model.questions[q], "a question text differs from the model");
  }
  for (int32_t o = 0; o < cq::OptionCount; ++o) {
    const cq::option& option = cq::Options[o];
    Check(option.question >= 0 && option.question < cq::QuestionCount,
          "an option belongs to no stored question");
    // Each option is given to the newest stored question, so the indices can only stay or rise.
    // The test for 0 keeps the first option from looking at index -1.
    Check(o == 0 || option.question >= cq::Options[o - 1].question,
          "option question indices decrease");
    Check(option.question == model.options[o].first && option.text == model.options[o].second,
          "an option differs from the model");
  }
  for (int32_t e = 0; e < cq::EffectCount; ++e) {
    const cq::Effect& effect = cq::Effects[e];
    Check(effect.option >= 0 && effect.option < cq::OptionCount,
          "an effect belongs to no stored option");
    Check(e == 0 || effect.option >= cq::Effects[e - 1].option, "effect option indices decrease");
    Check(effect.stat >= 0 && effect.stat < creast_u::StatCount, "an effect names no stored stat");
    Check(effect.option == model.effects[e].option && effect.stat == model.effects[e].stat &&
              effect.value == model.effects[e].value,
          "an effect differs from the model");
  }
  return 0;
}
