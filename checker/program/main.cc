// creacheck: checks the creature stat file and the question file of a personality test for
// what the test would silently drop or never show, and measures how its answer sheets are
// shared out among the creatures.
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/analysis/balance.h"
#include "checker/analysis/balance_findings.h"
#include "checker/analysis/explanation.h"
#include "checker/checks/check.h"
#include "checker/program/arguments.h"
#include "checker/proof/balance_proof.h"
#include "checker/report/balance_text.h"
#include "checker/report/charset.h"
#include "checker/report/diagnostics_text.h"
#include "checker/report/explanation_text.h"
#include "checker/report/json_report.h"
#include "checker/report/progress_line.h"
#include "checker/report/summary.h"
#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/program.h"

namespace {

std::vector<std::string> arguments;

// Everything the command line asked for, measured.
struct Findings {
  checker::CheckResult result;
  std::optional<checker::BalanceReport> balance;
  std::optional<checker::Explanation> explanation;
};

Findings Analyse(const checker::Options& options) {
  Findings findings{checker::CheckDataFiles(options.folder), std::nullopt, std::nullopt};
  for (checker::Cause cause : options.disabled) findings.result.list.Disable(cause);
  if (!findings.result.loaded) return findings;
  if (options.balance) {
    std::unique_ptr<checker::Progress> progress = checker::TerminalProgress();
    checker::BalanceSettings settings;
    settings.limit = options.sheets;
    settings.jobs = options.jobs;
    checker::ProgressBeforeProof before_proof(progress.get(), options.proof_seconds);
    settings.progress = &before_proof;
    // What the creatures' terms settle, the search need not look for.
    settings.passed_over = checker::DominantOnNoSheetByTerms;
    findings.balance = checker::MeasureBalance(settings);
    // What the sheets left open, the proof decides.
    checker::BalanceProofSettings proving;
    proving.seconds = options.proof_seconds;
    proving.jobs = options.jobs;
    proving.progress = progress.get();
    checker::DecideBalance(*findings.balance, proving);
    // The balance adds warnings of its own, which are printed with the others.
    checker::ReportBalanceFindings(*findings.balance, findings.result);
  }
  if (options.explain_keys) findings.explanation = checker::ExplainSheet(*options.explain_keys);
  return findings;
}

// The report as text: the diagnostics, the closing line, then the explanation and the balance,
// a blank line between two of them.
void WriteText(const Findings& findings, const std::vector<checker::Diagnostic>& diagnostics,
               const checker::Options& options) {
  const checker::Charset charset = checker::ChooseCharset(options.encoding);
  bool written = !diagnostics.empty();
  console::Write(checker::FormatDiagnostics(diagnostics, findings.result.files, charset,
                                            options.source_lines));
  if (!options.quiet) {
    console::Write(checker::FormatSummary(findings.result, options.folder));
    written = true;
  }
  auto part = [&written](const std::string& text) {
    if (written) console::Write("\n");
    console::Write(text);
    written = true;
  };
  // Quiet means the diagnostics only.
  if (options.quiet) return;
  if (findings.explanation) part(checker::FormatExplanation(*findings.explanation, charset));
  if (findings.balance) part(checker::FormatBalance(*findings.balance, charset));
}

// The exit status: 0 when there is nothing to say, 1 for warnings only (or a creature of which
// neither a sheet that makes it dominant nor a proof that none does is known), 2 for an error, a
// command line not understood or output that cannot be written.
int Check() {
  try {
    const checker::ParsedArguments parsed = checker::ParseArguments(arguments);
    switch (parsed.command) {
      case checker::Command::kCheck:
        break;
      case checker::Command::kHelp:
        console::Write(checker::kUsage);
        console::Flush();
        return 0;
      case checker::Command::kNotUnderstood:
        // What is wrong goes to standard error; a reader of JSON gets a document that says it.
        console::WriteError(parsed.message);
        if (parsed.options.format == checker::OutputFormat::kJson) {
          console::Write(checker::JsonError(parsed.problem));
          console::Flush();
        }
        return 2;
    }
    const checker::Options& options = parsed.options;
    const Findings findings = Analyse(options);
    const std::vector<checker::Diagnostic> diagnostics = findings.result.Diagnostics();
    int status = checker::ExitStatus(diagnostics);
    if (findings.balance && !checker::EveryCreatureDecided(*findings.balance) && status == 0) {
      status = 1;
    }
    if (options.format == checker::OutputFormat::kJson) {
      console::Write(checker::JsonReport(findings.result, options.folder,
                                         findings.explanation ? &*findings.explanation : nullptr,
                                         findings.balance ? &*findings.balance : nullptr));
    } else {
      WriteText(findings, diagnostics, options);
    }
    console::Flush();
    return status;
  } catch (const runtime::RunFailure&) {
    // Standard output failed: there is nowhere left to say so.
    return 2;
  } catch (const std::bad_alloc&) {
    console::WriteError("creacheck: out of memory\n");
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  arguments.assign(argv + 1, argv + argc);
  return runtime::RunProgram(argv[0], Check);
}
