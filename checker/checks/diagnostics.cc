/*
 * Collects the checker's findings and turns them into the list that is printed. A caller reports
 * through Wants and Add: Wants counts by file and cause and says whether the finding is still
 * under the cap, and Add stores it. Nothing is filtered for good at that point, since Shown,
 * Sorted and Counted apply the turned-off causes when they are asked. Sorted builds its result
 * from Shown, folds follow-up warnings into a note of the warning that explains them, and then
 * orders what is left. The table of texts, the counters and the turned-off bits are all indexed by
 * the numeric value of Cause.
 */
#include "checker/checks/diagnostics.h"

#include <algorithm>
#include <string>

namespace checker {
namespace {

constexpr std::size_t Index(Cause cause) { return static_cast<std::size_t>(cause); }

// For each cause: its fixed name, and what its diagnostics are about (for the note that counts
// those not shown).
struct CauseTexts {
  // The about text is a plural phrase, because Shown puts it after "more warnings about".
  std::string_view name, about;
};
// Rows stand in the order of the enumerators of Cause, since a row is found by position alone. A
// new cause needs its row at the same place here.
constexpr CauseTexts kCauses[] = {
    {"unreadable-file", "files that cannot be read"},
    {"invalid-value", "values that are not integers"},
    {"value-wraps", "values that make the scores wrap around"},
    {"creature-dropped", "creatures that do not fit the table"},
    {"group-dropped", "groups that do not fit the table"},
    {"stat-dropped", "stats that do not fit the table"},
    {"stat-in-other-group", "stats named again under another group"},
    {"value-replaced", "records that replace an earlier value"},
    {"value-means-none", "values of 32000"},
    {"value-cut", "values cut after 32 characters"},
    {"incomplete-record", "incomplete records"},
    {"record-without-value", "records without a value"},
    {"text-after-ctrl-z", "text after a Ctrl-Z"},
    {"stat-never-moved", "stats that no option moves"},
    {"creature-never-moved", "creatures that no option moves"},
    {"creature-without-value", "values that look meant for another stat"},
    {"foreign-encoding", "texts in another code page"},
    {"mixed-letters", "names that mix Latin and Cyrillic letters"},
    {"stat-name-without-value", "stat names without a value"},
    {"option-before-question", "options before the first question"},
    {"effect-before-option", "effects before the first option"},
    {"question-dropped", "questions that do not fit the table"},
    {"option-dropped", "options that do not fit the table"},
    {"effect-dropped", "effects that do not fit the table"},
    {"effect-before-its-questions-option", "effects before their question's first option"},
    {"unknown-stat-name", "words that are not stat names"},
    {"stray-number", "numbers that follow no stat name"},
    {"keyword-joined", "keywords written against a word"},
    {"quoted-stat-name", "quoted stat names"},
    {"quoted-text-outside", "quoted texts outside a question or an option"},
    {"glued-after-quote", "characters glued to a quoted text"},
    {"quote-never-closed", "quotes never closed"},
    {"comment-never-closed", "comments never closed"},
    {"text-looks-missing", "texts that look missing"},
    {"empty-question", "empty question texts"},
    {"empty-option", "empty option texts"},
    {"unchoosable-option", "options that no key can choose"},
    {"missing-closing-quote", "closing quotes that seem missing"},
    {"keys-past-nine", "questions of ten options or more"},
    {"identical-options", "options whose effects are identical"},
    {"question-never-matters", "questions whose answer never matters"},
    {"question-undecided", "questions not proved to matter or not"},
    {"creature-never-dominant", "creatures that no answer sheet makes dominant"},
};
// This compares only the number of rows, so two rows in the wrong order would still compile.
static_assert(std::size(kCauses) == Index(Cause::kCauseCount), "texts for every cause");

}  // namespace

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kNote:
      return "note";
    case Severity::kWarning:
      return "warning";
    case Severity::kError:
      return "error";
  }
  return "";
}

std::string_view CauseName(Cause cause) {
  // kCauseCount has no row, so it gives an empty name instead of a read past the table.
  return cause < Cause::kCauseCount ? kCauses[Index(cause)].name : std::string_view();
}

// A cause not listed here is a warning. Making one an error also means that Disable no longer
// turns it off.
Severity SeverityOf(Cause cause) {
  switch (cause) {
    case Cause::kUnreadable:
    case Cause::kInvalidValue:
    case Cause::kStatNameWithoutValue:
      return Severity::kError;
    case Cause::kQuestionUndecided:
      return Severity::kNote;
    default:
      return Severity::kWarning;
  }
}

// The result has to be compared with kCauseCount before it goes to Disable, whose bitset throws on
// an index out of range.
Cause CauseNamed(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kCauses); ++i) {
    if (kCauses[i].name == name) return static_cast<Cause>(i);
  }
  return Cause::kCauseCount;
}

bool DiagnosticList::Wants(Cause cause, Place place) {
  Count& count = counts_[static_cast<std::size_t>(place.file)][Index(cause)];
  // Counting comes before the test, so the 20th call for a cause still gets true and the 21st gets
  // false. Turned-off causes are counted too; the readers of the counts leave them out.
  ++count.total;
  // Also set by calls that get false, which is how the note on a cause cut short can point at the
  // last one.
  count.last_at = place.offset;
  return count.total <= kShownPerCause && !disabled_[Index(cause)];
}

void DiagnosticList::Tally(Cause cause, DataFile file) {
  // Kept apart from total so that it neither uses up the cap nor enters the "more warnings" notes;
  // only Counted adds it in.
  ++counts_[static_cast<std::size_t>(file)][Index(cause)].held;
}

void DiagnosticList::Add(Cause cause, Place place, Message text, std::vector<Note> notes) {
  shown_.push_back(Diagnostic{place, SeverityOf(cause), std::move(text), std::move(notes), cause});
}

void DiagnosticList::Disable(Cause cause) {
  // Errors are passed over, so they stay visible and keep deciding the exit status.
  if (SeverityOf(cause) != Severity::kError) disabled_.set(Index(cause));
}

uint64_t DiagnosticList::Counted(Severity severity) const {
  uint64_t counted = 0;
  for (const auto& file : counts_) {
    for (std::size_t cause = 0; cause < file.size(); ++cause) {
      if (disabled_[cause] || SeverityOf(static_cast<Cause>(cause)) != severity) continue;
      counted += file[cause].total + file[cause].held;
    }
  }
  return counted;
}

uint64_t DiagnosticList::warnings() const { return Counted(Severity::kWarning); }
uint64_t DiagnosticList::errors() const { return Counted(Severity::kError); }

namespace {

// The warnings about the whole questionnaire that a quote paired with the wrong one may bring
// about, with effects and options swallowed into texts (the warnings about its tokens are held
// back as the file is read).
bool FollowsFromMissingQuote(Cause cause) {
  // Every cause here must also follow from a foreign encoding, as FollowsFromEncoding falls back
  // on this list.
  switch (cause) {
    case Cause::kStatNeverMoved:
    case Cause::kCreatureNeverMoved:
    case Cause::kCreatureWithoutValue:
    case Cause::kIdenticalOptions:
    case Cause::kQuestionNeverMatters:
    case Cause::kQuestionUndecided:
    case Cause::kCreatureNeverDominant:
      return true;
    default:
      return false;
  }
}

// The warnings that a data file in another encoding than code page 866 may bring about: its
// names no longer match the other file's, so neither the names nor anything about the whole
// questionnaire that depends on them means much.
bool FollowsFromEncoding(Cause cause) {
  switch (cause) {
    case Cause::kMixedLetters:
    case Cause::kUnknownStatName:
    case Cause::kStrayNumber:
      return true;
    default:
      return FollowsFromMissingQuote(cause);
  }
}

}  // namespace

std::vector<Diagnostic> DiagnosticList::Shown() const {
  std::vector<Diagnostic> shown;
  for (const Diagnostic& d : shown_) {
    // Tested here as well as in Wants, because a cause may be turned off after its diagnostics
    // were added.
    if (!disabled_[Index(d.cause)]) shown.push_back(d);
  }
  for (std::size_t file = 0; file < counts_.size(); ++file) {
    for (std::size_t cause = 0; cause < counts_[file].size(); ++cause) {
      const Count& count = counts_[file][cause];
      if (count.total <= kShownPerCause || disabled_[cause]) continue;
      // With 25 of a cause the note says 5 more, 25 in all. It carries the cause it counts, so
      // HoldBack removes it together with the diagnostics it speaks of.
      shown.push_back(Diagnostic{Place{static_cast<DataFile>(file), count.last_at},
                                 Severity::kNote,
                                 std::to_string(count.total - kShownPerCause) +
                                     " more warnings about " + std::string(kCauses[cause].about) +
                                     " are not shown (" + std::to_string(count.total) +
                                     " in all); this is the last",
                                 {},
                                 static_cast<Cause>(cause)});
    }
  }
  return shown;
}

void DiagnosticList::HoldBack(std::vector<Diagnostic>& shown, Cause lead, bool (*follows)(Cause),
                              std::string_view from, std::bitset<kKinds>& held) const {
  // Notes are skipped because the one for a cut-short lead carries the same cause. The list is not
  // sorted yet, so this is the first one added.
  auto first = std::find_if(shown.begin(), shown.end(), [lead](const Diagnostic& d) {
    return d.cause == lead && d.severity != Severity::kNote;
  });
  if (first == shown.end()) return;
  uint64_t count = 0;
  for (std::size_t cause = 0; cause < held.size(); ++cause) {
    // A cause taken by an earlier pass is skipped, so no warning is counted under two leads.
    if (disabled_[cause] || held[cause] || !follows(static_cast<Cause>(cause))) continue;
    held.set(cause);
    // Totals include those past the cap: 25 of one cause and 3 of another give 28, although the
    // list holds only 20 and 3 of them and one note. Both files are summed, whichever file the
    // lead is in.
    for (const auto& file : counts_) count += file[cause].total;
  }
  if (count == 0) return;
  // The note is added before the erase, which moves elements and would leave the iterator invalid.
  first->notes.push_back(Note{first->place, std::to_string(count) +
                                                (count == 1 ? " more warning" : " more warnings") +
                                                ", which may follow from " + std::string(from) +
                                                ", " + (count == 1 ? "is" : "are") + " not shown"});
  std::erase_if(shown, [follows](const Diagnostic& d) { return follows(d.cause); });
}

std::vector<Diagnostic> DiagnosticList::Sorted() const {
  std::vector<Diagnostic> sorted = Shown();
  std::bitset<kKinds> held;
  // The encoding goes first because its follow-ups include all those of a missing quote. If it
  // takes them, the second pass counts zero and adds no note; if it finds no lead or is switched
  // off, the second pass still does its work.
  if (!keep_encoding_follow_ups_) {
    HoldBack(sorted, Cause::kForeignEncoding, FollowsFromEncoding,
             "the encoding (convert the file and check it again)", held);
  }
  HoldBack(sorted, Cause::kMissingClosingQuote, FollowsFromMissingQuote,
           "the missing quote (about what the questionnaire shows)", held);
  // Stable, so that diagnostics at one place keep the order they were added in.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    // A file in another encoding is said first: it explains much of what follows.
    const bool a_encoding = a.cause == Cause::kForeignEncoding && a.severity != Severity::kNote;
    const bool b_encoding = b.cause == Cause::kForeignEncoding && b.severity != Severity::kNote;
    if (a_encoding != b_encoding) return a_encoding;
    if (a.place.file != b.place.file) return a.place.file < b.place.file;
    // The file as a whole comes before any place in it.
    uint64_t a_at = a.place.offset == kWholeFile ? 0 : a.place.offset + 1;
    // Adding one keeps offset 0 behind the whole file: they become 1 and 0.
    uint64_t b_at = b.place.offset == kWholeFile ? 0 : b.place.offset + 1;
    return a_at < b_at;
  });
  return sorted;
}

int ExitStatus(const std::vector<Diagnostic>& diagnostics) {
  int status = 0;
  for (const Diagnostic& d : diagnostics) {
    if (d.severity == Severity::kError) return 2;
    // No return yet, as an error may still follow. Notes leave the status alone, and a held-back
    // warning does not lower it, because the warning that explains it stays in the list.
    if (d.severity == Severity::kWarning) status = 1;
  }
  return status;
}

}  // namespace checker
