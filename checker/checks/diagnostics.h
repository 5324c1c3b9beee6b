// What the checker has to say about the data files.
//
// Each diagnostic names a place in one of the two data files; it is printed (report/) in the
// form editors understand:
//   FILE:LINE:COLUMN: warning: TEXT
//   FILE:LINE:COLUMN: note: TEXT        (places that explain the diagnostic above)
// or "FILE: error: TEXT" when it concerns the file as a whole (one that cannot be read).
//
// Diagnostics are collected in a DiagnosticList, which keeps the first kShownPerCause of each
// cause in each file and only counts the rest, so that a file of a million repeated mistakes
// costs neither memory nor screens of output; one note per cause cut short gives the count
// and the place of the last one.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/checks/message.h"
#include "checker/checks/source_text.h"

namespace checker {

enum class Severity : uint8_t { kNote, kWarning, kError };

// What a diagnostic is about: diagnostics of one cause in one file are capped together.
enum class Cause : uint8_t {
  // Either file.
  kUnreadable,
  kInvalidValue,
  kValueWraps,
  // The stat file.
  kCreatureDropped,
  kGroupDropped,
  kStatDropped,
  kStatInOtherGroup,
  kValueReplaced,
  kValueMeansNone,
  kValueCut,
  kIncompleteRecord,
  kRecordWithoutValue,
  kTextAfterCtrlZ,
  kStatNeverMoved,
  kCreatureNeverMoved,
  kCreatureWithoutValue,
  kForeignEncoding,
  kMixedLetters,
  // The question file.
  kStatNameWithoutValue,
  kOptionBeforeQuestion,
  kEffectBeforeOption,
  kQuestionDropped,
  kOptionDropped,
  kEffectDropped,
  kEffectBeforeItsQuestionsOption,
  kUnknownStatName,
  kStrayNumber,
  kKeywordJoined,
  kQuotedStatName,
  kQuotedTextOutside,
  kGluedAfterQuote,
  kQuoteNeverClosed,
  kCommentNeverClosed,
  kTextLooksMissing,
  kEmptyQuestion,
  kEmptyOption,
  kUnchoosableOption,
  kMissingClosingQuote,
  kKeysPastNine,
  kIdenticalOptions,
  kQuestionNeverMatters,
  kQuestionUndecided,
  kCreatureNeverDominant,
  kCauseCount
};

// Errors are what would end an interview; a question left undecided is a note of its own;
// everything else is a warning.
Severity SeverityOf(Cause cause);

// "note", "warning" or "error".
std::string_view SeverityName(Severity severity);

// A short fixed name for the cause, for tools that read the diagnostics ("value-replaced"), and
// the kind that -Wno-NAME turns off.
std::string_view CauseName(Cause cause);

// The cause of that name, or kCauseCount for none.
Cause CauseNamed(std::string_view name);

// The offset that stands for the file as a whole.
inline constexpr uint64_t kWholeFile = UINT64_MAX;

struct Place {
  DataFile file;
  uint64_t offset = kWholeFile;
};

struct Note {
  Place place;
  Message text;
};

struct Diagnostic {
  Place place;
  Severity severity;
  Message text;
  std::vector<Note> notes;
  // What it is about; for the note that counts those not shown, the cause it counts.
  Cause cause = Cause::kCauseCount;
};

// The data files as the diagnostics name them, with their bytes for positions.
struct DataFiles {
  std::array<std::string, 2> shown;  // by DataFile
  std::array<SourceText, 2> texts;   // by DataFile; empty when the file could not be read
  // By DataFile: the encoding it was found written in (kNone for code page 866), in which its
  // names and texts are shown.
  std::array<ForeignEncoding, 2> encodings{};
};

class DiagnosticList {
 public:
  // How many diagnostics of one cause in one file are shown.
  static constexpr uint64_t kShownPerCause = 20;

  // Whether a diagnostic of cause at place is to be made and added: true while fewer than
  // kShownPerCause of that cause in that file have been. Every call counts as one diagnostic
  // of the cause, shown or not, so a caller that gets false makes nothing.
  bool Wants(Cause cause, Place place);

  // Counts one warning or error of cause in file, as Wants does, but apart from the cap of its
  // cause: for a diagnostic held back because one that is shown says how many such there are.
  void Tally(Cause cause, DataFile file);

  // Adds a diagnostic that Wants asked for; its severity follows from its cause.
  void Add(Cause cause, Place place, Message text, std::vector<Note> notes = {});

  // Wants, then Add.
  void Report(Cause cause, Place place, Message text) {
    if (Wants(cause, place)) Add(cause, place, std::move(text));
  }
  // The same, making the text only when it is shown.
  template <typename MakeText>
  void ReportWith(Cause cause, Place place, MakeText make_text) {
    if (Wants(cause, place)) Add(cause, place, make_text());
  }

  // Shows the warnings that may follow from a file's other encoding instead of holding them
  // back: for two files written in the same other encoding, whose names still match.
  void KeepEncodingFollowUps() { keep_encoding_follow_ups_ = true; }

  // Turns off the warnings (or notes) of cause, not an error's: they are neither shown nor
  // counted, whenever they were or are added.
  void Disable(Cause cause);

  // How many warnings and errors there are, shown or not; turned-off warnings do not count.
  uint64_t warnings() const;
  uint64_t errors() const;

  // The diagnostics in printing order: a file's warning that it is in another encoding first,
  // then the stat file's, each file's by position, those at one place in the order they were
  // added; a note at the last place of each cause that was cut short says how many more there
  // are. While a file is in another encoding, the warnings that may follow from that are
  // counted in a note of its warning instead of shown (unless KeepEncodingFollowUps).
  std::vector<Diagnostic> Sorted() const;

 private:
  struct Count {
    uint64_t total = 0;  // made through Wants
    uint64_t held = 0;   // counted through Tally
    uint64_t last_at = kWholeFile;
  };
  uint64_t Counted(Severity severity) const;
  // The diagnostics to show, with the notes of the causes cut short.
  std::vector<Diagnostic> Shown() const;
  static constexpr std::size_t kKinds = static_cast<std::size_t>(Cause::kCauseCount);
  // When shown holds a warning of cause lead, takes the warnings that follow from it (those
  // of causes not yet held) out of shown and counts them in a note of the first such warning;
  // from says what they follow from.
  void HoldBack(std::vector<Diagnostic>& shown, Cause lead, bool (*follows)(Cause),
                std::string_view from, std::bitset<kKinds>& held) const;

  std::vector<Diagnostic> shown_;
  std::array<std::array<Count, kKinds>, 2> counts_{};
  std::bitset<kKinds> disabled_;
  bool keep_encoding_follow_ups_ = false;
};

// 2 when there is an error, 1 when there are warnings only, 0 when there is nothing.
int ExitStatus(const std::vector<Diagnostic>& diagnostics);

}  // namespace checker
