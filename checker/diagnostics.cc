/*
 * Collects what the checks find in the two data files and turns it into sorted, printable text and
 * an exit status. Wants is asked first and counts the finding by file and cause; while it answers
 * true, the finding is meant to go to Add. Sorted copies what was stored, adds a note for each
 * cause that ran over the limit in a file, and orders the whole; FormatDiagnostics and ExitStatus
 * work on such a list. The tables of texts and names are indexed by Cause, so their entries must
 * keep its order.
 */
#include "checker/diagnostics.h"

#include <algorithm>

#include "checker/output_charset.h"

namespace checker {
namespace {

// The position of a cause in kAbout, kNames and the counts, which is why Cause has to number its
// values from 0 without gaps.
constexpr std::size_t Index(Cause cause) { return static_cast<std::size_t>(cause); }

// What the diagnostics of each cause are about, for the note that counts those not shown.
constexpr std::string_view kAbout[] = {
    "files that cannot be read",
    "values that are not integers",
    "values that make the scores wrap around",
    "creatures that do not fit the table",
    "groups that do not fit the table",
    "stats that do not fit the table",
    "stats named again under another group",
    "records that replace an earlier value",
    "values of 32000",
    "values cut after 32 characters",
    "incomplete records",
    "records without a value",
    "text after a Ctrl-Z",
    "stats that no option moves",
    "creatures that no option moves",
    "texts in another code page",
    "names that mix Latin and Cyrillic letters",
    "stat names without a value",
    "options before the first question",
    "effects before the first option",
    "questions that do not fit the table",
    "options that do not fit the table",
    "effects that do not fit the table",
    "effects before their question's first option",
    "words that are not stat names",
    "numbers that follow no stat name",
    "keywords written against a word",
    "quoted stat names",
    "quoted texts outside a question or an option",
    "characters glued to a quoted text",
    "quotes never closed",
    "comments never closed",
    "texts that look missing",
    "empty question texts",
    "empty option texts",
    "options that no key can choose",
    "closing quotes that seem missing",
    "questions of ten options or more",
    "options whose effects are identical",
    "questions whose answer never matters",
};
// Catches a missing or extra entry but not two that changed places: a cause added in the middle of
// Cause needs its text at the same position here.
static_assert(std::size(kAbout) == Index(Cause::kCauseCount), "one text for every cause");

// CauseName hands these out and the JSON report writes them as the kind of an entry, so renaming
// one changes what readers of that report see.
constexpr std::string_view kNames[] = {
    "unreadable-file",
    "invalid-value",
    "value-wraps",
    "creature-dropped",
    "group-dropped",
    "stat-dropped",
    "stat-in-other-group",
    "value-replaced",
    "value-means-none",
    "value-cut",
    "incomplete-record",
    "record-without-value",
    "text-after-ctrl-z",
    "stat-never-moved",
    "creature-never-moved",
    "foreign-encoding",
    "mixed-letters",
    "stat-name-without-value",
    "option-before-question",
    "effect-before-option",
    "question-dropped",
    "option-dropped",
    "effect-dropped",
    "effect-before-its-questions-option",
    "unknown-stat-name",
    "stray-number",
    "keyword-joined",
    "quoted-stat-name",
    "quoted-text-outside",
    "glued-after-quote",
    "quote-never-closed",
    "comment-never-closed",
    "text-looks-missing",
    "empty-question",
    "empty-option",
    "unchoosable-option",
    "missing-closing-quote",
    "keys-past-nine",
    "identical-options",
    "question-never-matters",
};
static_assert(std::size(kNames) == Index(Cause::kCauseCount), "one name for every cause");

// Starts a printed line, of a diagnostic or of a note: "FILE:12:5: " for a place, "FILE: " for the
// file as a whole. An offset becomes a line and a column only here, at printing.
void AppendPlace(std::string& out, const Place& place, const DataFiles& files) {
  const auto file = static_cast<std::size_t>(place.file);
  out.append(files.shown[file]);
  // kWholeFile is the largest uint64_t and no position in the text, so it must not reach At.
  if (place.offset != kWholeFile) {
    LineColumn at = files.texts[file].At(place.offset);
    out.append(":").append(std::to_string(at.line));
    out.append(":").append(std::to_string(at.column));
  }
  out.append(": ");
}

// Keeps the result within kLongestQuote bytes, dots included: a text one byte too long loses its
// last four bytes and gains three dots.
std::string Cut(std::string_view bytes) {
  if (bytes.size() <= kLongestQuote) return std::string(bytes);
  std::string cut(bytes.substr(0, kLongestQuote - 3));
  return cut + "...";
}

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

// A value from kCauseCount up has no entry in kNames and gives an empty view, which the JSON
// report turns into null.
std::string_view CauseName(Cause cause) {
  return cause < Cause::kCauseCount ? kNames[Index(cause)] : std::string_view();
}

// A cause not listed here is a warning, so a new one that is to count as an error needs its own
// case. The answer decides which total Wants raises and whether -Wno-KIND is accepted.
Severity SeverityOf(Cause cause) {
  switch (cause) {
    case Cause::kUnreadable:
    case Cause::kInvalidValue:
    case Cause::kStatNameWithoutValue:
      return Severity::kError;
    default:
      return Severity::kWarning;
  }
}

// Counts the finding whether or not it will be shown, and answers true for the first
// kShownPerCause of its cause in its file. The files are counted apart, so a flood in one does not
// use up the share of the other.
bool DiagnosticList::Wants(Cause cause, Place place) {
  Count& count = counts_[static_cast<std::size_t>(place.file)][Index(cause)];
  ++count.total;
  // Overwritten at every call, so it ends as the place of the finding met last, which need not be
  // the furthest into the file.
  count.last_at = place.offset;
  if (SeverityOf(cause) == Severity::kError) {
    ++errors_;
  } else {
    ++warnings_;
  }
  return count.total <= kShownPerCause;
}

// Neither counts nor checks the limit. Both are done by Wants, which has to be asked once per
// finding for the totals to be right.
void DiagnosticList::Add(Cause cause, Place place, std::string text, std::vector<Note> notes) {
  shown_.push_back(Diagnostic{place, SeverityOf(cause), std::move(text), std::move(notes), cause});
}

std::vector<Diagnostic> DiagnosticList::Sorted() const {
  std::vector<Diagnostic> sorted = shown_;
  for (std::size_t file = 0; file < counts_.size(); ++file) {
    for (std::size_t cause = 0; cause < counts_[file].size(); ++cause) {
      const Count& count = counts_[file][cause];
      if (count.total <= kShownPerCause) continue;
      // If the limit were 10 and 12 findings were counted, the note would speak of 2 more and 12
      // in all, and stand at the twelfth. Being a kNote, it does not affect ExitStatus.
      sorted.push_back(Diagnostic{Place{static_cast<DataFile>(file), count.last_at},
                                  Severity::kNote,
                                  std::to_string(count.total - kShownPerCause) +
                                      " more warnings about " + std::string(kAbout[cause]) +
                                      " are not shown (" + std::to_string(count.total) +
                                      " in all); this is the last",
                                  {}});
    }
  }
  // The sort has to be stable: diagnostics at one place stay in the order they were added, and a
  // note about those not shown, appended last, follows any diagnostic at its place.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    if (a.place.file != b.place.file) return a.place.file < b.place.file;
    // The file as a whole comes before any place in it.
    uint64_t a_at = a.place.offset == kWholeFile ? 0 : a.place.offset + 1;
    // Adding one leaves 0 free for the file as a whole, so a finding at offset 0 sorts as 1, after
    // it.
    uint64_t b_at = b.place.offset == kWholeFile ? 0 : b.place.offset + 1;
    return a_at < b_at;
  });
  return sorted;
}

std::string FormatDiagnostics(const std::vector<Diagnostic>& diagnostics, const DataFiles& files) {
  std::string out;
  for (const Diagnostic& diagnostic : diagnostics) {
    AppendPlace(out, diagnostic.place, files);
    out.append(SeverityName(diagnostic.severity)).append(": ");
    out.append(diagnostic.text).append("\n");
    for (const Note& note : diagnostic.notes) {
      AppendPlace(out, note.place, files);
      out.append("note: ").append(note.text).append("\n");
    }
  }
  return out;
}

// An error settles the status at once; a warning only raises it to 1 and the search goes on, since
// an error may still follow.
int ExitStatus(const std::vector<Diagnostic>& diagnostics) {
  int status = 0;
  for (const Diagnostic& d : diagnostics) {
    if (d.severity == Severity::kError) return 2;
    if (d.severity == Severity::kWarning) status = 1;
  }
  return status;
}

// The cut is made on the bytes as given, before Shown, so the limit applies to them and not to
// what Shown makes of them.
std::string Quoted(std::string_view bytes) { return "'" + Shown(Cut(bytes)) + "'"; }

std::string DoubleQuoted(std::string_view bytes) { return "\"" + Shown(Cut(bytes)) + "\""; }

}  // namespace checker
