/*
 * Reads the command line into a ParsedArguments: what to do, the options, and the message for a
 * line that is not understood. Reader walks the words with next_, hands -W words to WarningKind
 * and other options to Option, which looks them up in kOptions and calls the handler given there.
 * Handlers store into parsed_ or refuse, and a changed command ends the walk, so the first thing
 * not understood is the one reported. After a refusal ParseArguments goes through the words once
 * more, looking for a request for JSON.
 */
#include "checker/program/arguments.h"

#include <charconv>
#include <cstddef>
#include <system_error>

#include "checker/report/layout.h"
#include "runtime/folder.h"

namespace checker {

// Written by hand beside kOptions, so an option added there needs its lines here too.
// RefuseWithUsage puts this text after its reason.
const std::string_view kUsage =
    "usage: creacheck [OPTION]... [FOLDER]\n"
    "Checks FOLDER/creastat.txt and FOLDER/creaques.txt (FOLDER defaults to the current\n"
    "directory) for what createst would drop quietly, never show, or stop at.\n"
    "  --balance[=N]      also play every possible answer sheet when there are at most N\n"
    "                     (default 1000000), or else N random ones, and report how often\n"
    "                     each creature wins\n"
    "  --jobs N           play the sheets on N threads (default: one per processor)\n"
    "  --proof-time S     give the proof of what the sheets leave open S seconds in all\n"
    "                     (default 30)\n"
    "  --explain KEYS     play the answer sheet typed as KEYS and show how its verdict comes\n"
    "                     about\n"
    "  --encoding=NAME    write names and texts in utf-8 or cp866 (default: as the locale\n"
    "                     says)\n"
    "  --format=NAME      text (the default) or json\n"
    "  -q, --quiet        print the diagnostics only: nothing on clean data\n"
    "  -Wno-KIND          turn off the warnings of KIND, the name each warning ends with\n"
    "  --no-caret         leave out the source line and caret under each diagnostic\n"
    "  --help             print this summary\n";

namespace {

// Declared ahead because OptionSpec points to its member functions; kOptions itself has to wait
// until the class is complete.
class Reader;

// What an option takes after its name.
enum class Takes : uint8_t {
  kNothing,
  kValue,           // after '=' or as the next word
  kOptionalNumber,  // after '=', or the next word when that does not start with '-'
};

// One option: its names, what it takes and what it does with it (nullopt when it takes
// nothing, or an optional number that is not there).
struct OptionSpec {
  std::string_view name;
  std::string_view short_name;  // empty for none
  Takes takes;
  // The handler of a kValue option may dereference value without a test, since Option refuses the
  // command line when the value is not there. The handler of a kOptionalNumber option has to test
  // it.
  void (Reader::*apply)(const std::optional<std::string>& value);
};

// The reading of one argument list.
class Reader {
 public:
  // Keeps references to both arguments, which therefore have to outlive the Reader.
  Reader(const std::vector<std::string>& arguments, const IsFolder& is_folder)
      : arguments_(arguments), is_folder_(is_folder) {}

  ParsedArguments Read();

  void Help(const std::optional<std::string>&) { parsed_.command = Command::kHelp; }
  void Quiet(const std::optional<std::string>&) { parsed_.options.quiet = true; }
  void NoCaret(const std::optional<std::string>&) {
    parsed_.options.source_lines = SourceLines::kLeftOut;
  }
  void Balance(const std::optional<std::string>& text);
  void Jobs(const std::optional<std::string>& text);
  void ProofTime(const std::optional<std::string>& text);
  void Explain(const std::optional<std::string>& keys) { parsed_.options.explain_keys = keys; }
  void Encoding(const std::optional<std::string>& name);
  void Format(const std::optional<std::string>& name);

 private:
  // The command line is not understood, for the reason why; with the usage after it when it
  // helps to see the options.
  void Refuse(const std::string& why) {
    // Changing the command is what stops Read. The bare reason stays in problem, while message is
    // the line ready to print, to which more may be added afterwards.
    parsed_.command = Command::kNotUnderstood;
    parsed_.problem = why;
    parsed_.message = "creacheck: " + why + "\n";
  }
  void RefuseWithUsage(const std::string& why) {
    Refuse(why);
    parsed_.message += kUsage;
  }

  void Option(const std::string& argument);
  // Whether the word after an option whose value is an optional number is that value: a word
  // that does not start with '-' is, unless it names a folder and is no number.
  bool TakesAsValue(const std::string& word) const {
    // Digits win over a folder: --balance 500 takes 500 as the number even where a folder 500
    // exists. In --balance data the word is left to be the folder if there is one of that name; if
    // not, it is taken as the value, and Count refuses it.
    if (word.empty() || word[0] == '-') return false;
    const bool digits = word.find_first_not_of("0123456789") == std::string::npos;
    return digits || !is_folder_(word);
  }
  // -WKIND or -Wno-KIND.
  void WarningKind(const std::string& argument);

  // A decimal count (leading zeros allowed) within 1..most; says what is wrong otherwise.
  std::optional<uint64_t> Count(std::string_view option, const std::string& text, uint64_t most,
                                std::string_view what);

  const std::vector<std::string>& arguments_;
  const IsFolder& is_folder_;
  // Index of the next word to read; Option moves it past a value that is a word of its own.
  std::size_t next_ = 0;
  ParsedArguments parsed_;
};

constexpr OptionSpec kOptions[] = {
    {"--help", "-h", Takes::kNothing, &Reader::Help},
    {"--quiet", "-q", Takes::kNothing, &Reader::Quiet},
    {"--no-caret", "", Takes::kNothing, &Reader::NoCaret},
    {"--balance", "", Takes::kOptionalNumber, &Reader::Balance},
    {"--jobs", "", Takes::kValue, &Reader::Jobs},
    {"--proof-time", "", Takes::kValue, &Reader::ProofTime},
    {"--explain", "", Takes::kValue, &Reader::Explain},
    {"--encoding", "", Takes::kValue, &Reader::Encoding},
    {"--format", "", Takes::kValue, &Reader::Format},
};

ParsedArguments Reader::Read() {
  bool options_ended = false;
  bool have_folder = false;
  // --help changes the command as well, so the words after it are not looked at, not even for
  // mistakes.
  while (next_ < arguments_.size() && parsed_.command == Command::kCheck) {
    const std::string& argument = arguments_[next_++];
    // An empty word and a lone "-" count as folders, and so does any word after "--": "-- -data"
    // checks the folder -data.
    if (options_ended || argument.empty() || argument[0] != '-' || argument == "-") {
      if (have_folder) {
        RefuseWithUsage("more than one folder given");
      } else {
        parsed_.options.folder = argument;
        have_folder = true;
      }
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument.size() > 2 && argument[1] == 'W') {
      // The length test above leaves a bare -W to Option, which has no such entry and refuses it
      // with the usage.
      WarningKind(argument);
    } else {
      Option(argument);
    }
  }
  return parsed_;
}

void Reader::Option(const std::string& argument) {
  for (const OptionSpec& spec : kOptions) {
    // An empty short_name cannot match by accident, because Read passes on only words that start
    // with '-'.
    if (argument == spec.short_name || argument == spec.name) {
      std::optional<std::string> value;
      if (spec.takes == Takes::kValue) {
        if (next_ == arguments_.size()) {
          RefuseWithUsage(std::string(spec.name) + " needs a value");
          return;
        }
        // The next word is taken whatever it looks like: in --jobs --quiet the value of --jobs is
        // "--quiet", which Count then refuses.
        value = arguments_[next_++];
      } else if (spec.takes == Takes::kOptionalNumber && next_ < arguments_.size() &&
                 TakesAsValue(arguments_[next_])) {
        value = arguments_[next_++];
      }
      (this->*spec.apply)(value);
      return;
    }
    // In --jobs=4 the '=' stands at index 6, right after the name, and "4" is passed on.
    // --balance= passes on an empty text, which is not the same as nullopt: Count refuses it.
    const bool with_value = argument.size() > spec.name.size() &&
                            argument.compare(0, spec.name.size(), spec.name) == 0 &&
                            argument[spec.name.size()] == '=';
    // --quiet=1 fails this test because --quiet takes nothing; no later entry matches, and it ends
    // as an unknown option.
    if (with_value && spec.takes != Takes::kNothing) {
      (this->*spec.apply)(argument.substr(spec.name.size() + 1));
      return;
    }
  }
  RefuseWithUsage("unknown option " + Printable(argument));
}

void Reader::WarningKind(const std::string& argument) {
  // From -Wno-value-cut this leaves the kind value-cut, and from -Wvalue-cut the same; only the
  // first adds it to disabled.
  const bool off = argument.compare(0, 5, "-Wno-") == 0;
  const std::string name = argument.substr(off ? 5 : 2);
  const Cause cause = CauseNamed(name);
  if (cause == Cause::kCauseCount) {
    Refuse("unknown warning kind '" + Printable(name) + "' in " + Printable(argument) +
           ": each warning ends with its kind, and man creacheck lists them");
  } else if (SeverityOf(cause) == Severity::kError) {
    Refuse("'" + name + "' is an error, which cannot be turned off");
  } else if (off) {
    parsed_.options.disabled.push_back(cause);
  }
}

std::optional<uint64_t> Reader::Count(std::string_view option, const std::string& text,
                                      uint64_t most, std::string_view what) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so "12x" leaves stop short of end.
  // On overflow it still runs past all the digits, so a number too long for 64 bits passes here
  // and is refused below as too large.
  const bool digits = !text.empty() && stop == end && text[0] >= '0' && text[0] <= '9';
  if (!digits) {
    Refuse(std::string(option) + " takes a number of " + std::string(what) + ", not '" +
           Printable(text) + "'");
    return std::nullopt;
  }
  // Has to come before the test for 0: from_chars leaves value as it was, 0, on overflow, and a
  // huge number would otherwise be told that it must be at least 1.
  if (error == std::errc::result_out_of_range || value > most) {
    Refuse(text + " " + std::string(what) + " are too many: the most " + std::string(option) +
           " takes is " + std::to_string(most));
    return std::nullopt;
  }
  if (value == 0) {
    Refuse("the number of " + std::string(what) + " must be at least 1");
    return std::nullopt;
  }
  return value;
}

void Reader::Balance(const std::optional<std::string>& text) {
  parsed_.options.balance = true;
  // A plain --balance keeps the number of sheets that the options start with.
  if (!text) return;
  if (std::optional<uint64_t> count = Count("--balance", *text, kMostSheets, "answer sheets")) {
    parsed_.options.sheets = *count;
  } else if (!text->empty() && ((*text)[0] < '0' || (*text)[0] > '9')) {
    // Not meant as a number (those start with a digit): perhaps as a folder.
    parsed_.message += "(nor is there a folder " + Printable(*text) + " to check)\n";
  }
}

void Reader::Jobs(const std::optional<std::string>& text) {
  if (std::optional<uint64_t> count = Count("--jobs", *text, kMostJobs, "threads")) {
    parsed_.options.jobs = static_cast<uint32_t>(*count);
  }
}

void Reader::ProofTime(const std::optional<std::string>& text) {
  if (std::optional<uint64_t> seconds =
          Count("--proof-time", *text, kMostProofSeconds, "seconds")) {
    parsed_.options.proof_seconds = static_cast<uint32_t>(*seconds);
  }
}

void Reader::Encoding(const std::optional<std::string>& name) {
  // Only these spellings are known; the comparison is exact, so "Utf-8" is refused.
  if (*name == "utf-8" || *name == "UTF-8" || *name == "utf8" || *name == "UTF8") {
    parsed_.options.encoding = OutputEncoding::kUtf8;
  } else if (*name == "cp866" || *name == "CP866") {
    parsed_.options.encoding = OutputEncoding::kCp866;
  } else {
    Refuse("unknown encoding '" + Printable(*name) + "': use utf-8 or cp866");
  }
}

void Reader::Format(const std::optional<std::string>& name) {
  if (*name == "text") {
    parsed_.options.format = OutputFormat::kText;
  } else if (*name == "json") {
    parsed_.options.format = OutputFormat::kJson;
  } else {
    Refuse("unknown format '" + Printable(*name) + "': use text or json");
  }
}

}  // namespace

// Answers the question of which words are folders from the file system; the other overload leaves
// the answer to its caller.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
  return ParseArguments(arguments, [](const std::string& path) { return runtime::IsFolder(path); });
}

ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               const IsFolder& is_folder) {
  ParsedArguments parsed = Reader(arguments, is_folder).Read();
  if (parsed.command != Command::kNotUnderstood) return parsed;
  // The reading stopped at what it did not understand; a JSON document is still asked for when
  // any option says so.
  for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
    // For --bogus --format json, Read stops at the first word and the format is found here in the
    // next two. The bound on i + 1 keeps a --format at the very end from reading past the list.
    if (arguments[i] == "--format=json" ||
        (arguments[i] == "--format" && i + 1 < arguments.size() && arguments[i + 1] == "json")) {
      parsed.options.format = OutputFormat::kJson;
    }
  }
  return parsed;
}

}  // namespace checker
