// creacheck: checks the creature stat file and the question file of a personality test for
// what the test would silently drop or never show, and measures how its answer sheets are
// shared out among the creatures.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/program/arguments.h"
#include "checker/analysis/balance.h"
#include "checker/checks/check.h"
#include "checker/analysis/explanation.h"
#include "checker/report/json_report.h"
#include "checker/report/output_charset.h"
#include "checker/analysis/progress.h"
#include "checker/report/summary.h"
#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/program.h"

namespace {

std::vector<std::string> arguments;

// The exit status: 0 when there is nothing to say, 1 for warnings only (or a creature that no
// sheet makes dominant), 2 for an error, a command line not understood or output that cannot
// be written.
int Check() {
  try {
    checker::ParsedArguments parsed = checker::ParseArguments(arguments);
    switch (parsed.command) {
      case checker::Command::kCheck:
        break;
      case checker::Command::kHelp:
        console::Write(checker::kUsage);
        console::Flush();
        return 0;
      case checker::Command::kNotUnderstood:
        console::Write(parsed.message);
        console::Flush();
        return 2;
    }
    const checker::Options& options = parsed.options;
    const bool json = options.format == checker::OutputFormat::kJson;
    // A JSON document is UTF-8 whatever the terminal.
    checker::SetOutputCharset(json ? checker::Charset::kUtf8
                                   : checker::ChooseCharset(options.encoding));
    checker::CheckResult result = checker::CheckDataFiles(options.folder);
    // The balance adds warnings of its own, which are printed with the others.
    std::optional<checker::BalanceReport> balance;
    if (options.balance && result.loaded) {
      std::unique_ptr<checker::Progress> progress = checker::TerminalProgress();
      checker::BalanceSettings settings;
      settings.limit = options.sheets;
      settings.jobs = options.jobs;
      settings.progress = progress.get();
      balance = checker::MeasureBalance(settings);
      checker::ReportBalanceFindings(*balance, result);
    }
    std::optional<checker::Explanation> explanation;
    if (options.explain_keys && result.loaded) {
      explanation = checker::ExplainSheet(*options.explain_keys);
    }
    int status = checker::ExitStatus(result.diagnostics);
    if (balance && !checker::EveryCreatureWins(*balance) && status == 0) status = 1;

    if (json) {
      nlohmann::ordered_json document = checker::CheckJson(result, options.folder);
      if (explanation) document["explain"] = checker::ExplanationJson(*explanation);
      if (balance) document["balance"] = checker::BalanceJson(*balance);
      console::Write(checker::JsonText(document));
    } else {
      // The parts of the report, a blank line between two of them.
      bool written = !result.diagnostics.empty();
      console::Write(checker::FormatDiagnostics(result.diagnostics, result.files));
      if (!options.quiet) {
        console::Write(checker::FormatSummary(result, options.folder));
        written = true;
      }
      auto part = [&written](const std::string& text) {
        if (written) console::Write("\n");
        console::Write(text);
        written = true;
      };
      if (explanation) part(checker::FormatExplanation(*explanation));
      if (balance) part(checker::FormatBalance(*balance));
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
