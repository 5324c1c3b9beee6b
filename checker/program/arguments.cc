#include "checker/program/arguments.h"

#include <cstddef>

namespace checker {

const std::string_view kUsage =
    "usage: creacheck [OPTION]... [FOLDER]\n"
    "Checks FOLDER/creastat.txt and FOLDER/creaques.txt (FOLDER defaults to the current\n"
    "directory) for what createst would drop quietly, never show, or stop at.\n"
    "  --balance[=N]      also play every possible answer sheet when there are at most N\n"
    "                     (default 1000000), or else N random ones, and report how often\n"
    "                     each creature wins\n"
    "  --jobs N           play the sheets on N threads (default: one per processor)\n"
    "  --explain KEYS     play the answer sheet typed as KEYS and show how its verdict comes\n"
    "                     about\n"
    "  --encoding=NAME    write names and texts in utf-8 or cp866 (default: as the locale\n"
    "                     says)\n"
    "  --format=NAME      text (the default) or json\n"
    "  -q, --quiet        print the diagnostics only: nothing on clean data\n"
    "  --help             print this summary\n";

namespace {

// The reading of one argument list.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  ParsedArguments Read() {
    bool options_ended = false;
    bool have_folder = false;
    while (next_ < arguments_.size() && parsed_.command == Command::kCheck) {
      const std::string& argument = arguments_[next_++];
      if (options_ended || argument.empty() || argument[0] != '-' || argument == "-") {
        if (have_folder) {
          Fail("more than one folder given", true);
        } else {
          parsed_.options.folder = argument;
          have_folder = true;
        }
        continue;
      }
      if (argument == "--") {
        options_ended = true;
        continue;
      }
      Option(argument);
    }
    return parsed_;
  }

 private:
  void Fail(const std::string& why, bool with_usage) {
    parsed_.command = Command::kNotUnderstood;
    parsed_.message = "creacheck: " + why + "\n";
    if (with_usage) parsed_.message += kUsage;
  }

  // The value of option name: after '=' in argument, or the next argument.
  std::optional<std::string> Value(std::string_view name, std::string_view argument) {
    if (argument.size() > name.size()) return std::string(argument.substr(name.size() + 1));
    if (next_ < arguments_.size()) return arguments_[next_++];
    Fail(std::string(name) + " needs a value", true);
    return std::nullopt;
  }

  // A decimal count (leading zeros allowed) within 1..most; says what is wrong otherwise.
  std::optional<uint64_t> Count(std::string_view option, const std::string& text, uint64_t most,
                                std::string_view what) {
    bool digits = !text.empty();
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    if (!digits) {
      Fail(std::string(option) + " takes a number of " + std::string(what) + ", not '" + text + "'",
           false);
      return std::nullopt;
    }
    std::size_t first = text.find_first_not_of('0');
    std::string_view significant =
        first == std::string::npos ? std::string_view() : std::string_view(text).substr(first);
    const std::string largest = std::to_string(most);
    if (significant.size() > largest.size() ||
        (significant.size() == largest.size() && significant > largest)) {
      Fail(text + " " + std::string(what) + " are too many: the most " + std::string(option) +
               " takes is " + largest,
           false);
      return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : significant) value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value == 0) {
      Fail("the number of " + std::string(what) + " must be at least 1", false);
      return std::nullopt;
    }
    return value;
  }

  // Whether argument is the option name, alone or with "=VALUE".
  static bool Is(std::string_view argument, std::string_view name) {
    return argument.substr(0, name.size()) == name &&
           (argument.size() == name.size() || argument[name.size()] == '=');
  }

  void Option(const std::string& argument) {
    Options& options = parsed_.options;
    if (argument == "--help" || argument == "-h") {
      parsed_.command = Command::kHelp;
    } else if (argument == "-q" || argument == "--quiet") {
      options.quiet = true;
    } else if (Is(argument, "--balance")) {
      options.balance = true;
      // The count is optional: a next word that does not start with '-' must be it.
      std::optional<std::string> text;
      if (argument.size() > std::string_view("--balance").size()) {
        text = argument.substr(std::string_view("--balance=").size());
      } else if (next_ < arguments_.size() && !arguments_[next_].empty() &&
                 arguments_[next_][0] != '-') {
        text = arguments_[next_++];
      }
      if (!text) return;
      if (std::optional<uint64_t> count = Count("--balance", *text, kMostSheets, "answer sheets")) {
        options.sheets = *count;
      } else if (!text->empty() && (*text)[0] > '9') {
        parsed_.message += "(to check a folder with --balance, name the folder first: creacheck " +
                           *text + " --balance)\n";
      }
    } else if (Is(argument, "--jobs")) {
      if (std::optional<std::string> text = Value("--jobs", argument)) {
        if (std::optional<uint64_t> count = Count("--jobs", *text, kMostJobs, "threads")) {
          options.jobs = static_cast<uint32_t>(*count);
        }
      }
    } else if (Is(argument, "--explain")) {
      options.explain_keys = Value("--explain", argument);
    } else if (Is(argument, "--encoding")) {
      std::optional<std::string> name = Value("--encoding", argument);
      if (!name) return;
      if (*name == "utf-8" || *name == "UTF-8" || *name == "utf8" || *name == "UTF8") {
        options.encoding = OutputEncoding::kUtf8;
      } else if (*name == "cp866" || *name == "CP866") {
        options.encoding = OutputEncoding::kCp866;
      } else {
        Fail("unknown encoding '" + *name + "': use utf-8 or cp866", false);
      }
    } else if (Is(argument, "--format")) {
      std::optional<std::string> name = Value("--format", argument);
      if (!name) return;
      if (*name == "text") {
        options.format = OutputFormat::kText;
      } else if (*name == "json") {
        options.format = OutputFormat::kJson;
      } else {
        Fail("unknown format '" + *name + "': use text or json", false);
      }
    } else {
      Fail("unknown option " + argument, true);
    }
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  ParsedArguments parsed_;
};

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
  return Reader(arguments).Read();
}

}  // namespace checker
