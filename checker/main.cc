// creacheck: checks the creature stat file and the question file of a personality test for
// what the test would silently drop or never show, and measures how its answer sheets are
// shared out among the creatures.
#include <string>
#include <string_view>
#include <vector>

#include "checker/balance.h"
#include "checker/check.h"
#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/program.h"

namespace {

constexpr uint64_t kDefaultBalanceLimit = 1000000;

constexpr std::string_view kUsage =
    "usage: creacheck [--balance [N]] [FOLDER]\n"
    "Checks FOLDER/creastat.txt and FOLDER/creaques.txt (FOLDER defaults to the current\n"
    "directory). With --balance, also plays every possible answer sheet when there are at\n"
    "most N (default 1000000), or else N random ones, and reports how often each creature\n"
    "wins.\n";

std::vector<std::string> arguments;

struct Options {
  bool balance = false;
  uint64_t limit = kDefaultBalanceLimit;
  std::string folder;
};

bool IsCount(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

enum class Command { kCheck, kHelp, kNotUnderstood };

// Reads the command line into options; says why, when it is not understood.
Command ParseArguments(Options& options) {
  bool have_folder = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--balance") {
      options.balance = true;
      if (i + 1 < arguments.size() && IsCount(arguments[i + 1])) {
        const std::string& count = arguments[++i];
        if (count.size() > 18) {
          console::Write("creacheck: " + count + " sheets are too many to play\n");
          return Command::kNotUnderstood;
        }
        options.limit = std::stoull(count);
        if (options.limit == 0) {
          console::Write("creacheck: the number of sheets must be at least 1\n");
          return Command::kNotUnderstood;
        }
      }
    } else if (argument == "--help") {
      console::Write(kUsage);
      return Command::kHelp;
    } else if (!argument.empty() && argument[0] == '-') {
      console::Write("creacheck: unknown option " + argument + "\n");
      console::Write(kUsage);
      return Command::kNotUnderstood;
    } else if (!have_folder) {
      options.folder = argument;
      have_folder = true;
    } else {
      console::Write("creacheck: more than one folder given\n");
      console::Write(kUsage);
      return Command::kNotUnderstood;
    }
  }
  return Command::kCheck;
}

// The exit status: 0 when there is nothing to say, 1 for warnings only (or a creature that no
// sheet makes dominant), 2 for an error, a command line not understood or output that cannot
// be written.
int Check() {
  try {
    Options options;
    switch (ParseArguments(options)) {
      case Command::kCheck:
        break;
      case Command::kHelp:
        console::Flush();
        return 0;
      case Command::kNotUnderstood:
        console::Flush();
        return 2;
    }
    checker::CheckResult result = checker::CheckDataFiles(options.folder);
    console::Write(checker::FormatDiagnostics(result.diagnostics, result.files));
    int status = checker::ExitStatus(result.diagnostics);
    if (options.balance && result.loaded) {
      checker::BalanceReport report = checker::MeasureBalance(options.limit);
      if (!result.diagnostics.empty()) console::Write("\n");
      console::Write(checker::FormatBalance(report));
      for (const auto& example : report.example) {
        if (!example && status == 0) status = 1;
      }
    }
    console::Flush();
    return status;
  } catch (const runtime::RunFailure&) {
    // Standard output failed: there is nowhere left to say so.
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  arguments.assign(argv + 1, argv + argc);
  return runtime::RunProgram(argv[0], Check);
}
