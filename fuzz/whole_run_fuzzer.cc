// Fuzzes one whole run of the program, in process.
//
// The input is split at the marker "%%%%" into the stat file, the question file and standard
// input (with fewer markers the later parts are missing: no question file, empty input). The
// run reads standard input from a memory file, so its input always ends, and writes its output
// to another; it must end with status 0, or with status 1 and exactly one failure report as
// its last line. Every other line must end with CR LF.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "interview/run_frame.h"
#include "runtime/byte_file.h"
#include "runtime/console.h"
#include "runtime/memory_file.h"
#include "runtime/program.h"

namespace {

using fuzz_support::Check;

constexpr std::size_t kBlockSizes[] = {1, 3, 64, runtime::kDefaultReadBufferSize};

// The run's standard input and output.
const runtime::MemoryFile input_file("input"), output_file("output");
int home_fd = -1;  // the folder the fuzzer was started in, which it keeps for its own files
std::size_t block_size = runtime::kDefaultReadBufferSize;  // the run reads its files so

int RunWithBlockSize() { return interview::RunInterview(block_size); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// True when report is one whole failure report: its header line, a message, CR LF.
bool IsFailureReport(std::string_view report) {
  constexpr std::string_view kIo = "Exception EInOutError in module createst at ";
  constexpr std::string_view kConvert = "Exception EConvertError in module createst at ";
  bool convert = report.substr(0, kConvert.size()) == kConvert;
  if (!convert && report.substr(0, kIo.size()) != kIo) return false;
  report.remove_prefix(convert ? kConvert.size() : kIo.size());
  if (report.size() < 10) return false;
  for (int i = 0; i < 8; ++i) {
    if (!IsHexDigit(report[i])) return false;
  }
  if (report.substr(8, 2) != ".\n") return false;
  std::string_view message = report.substr(10);
  if (convert) {
    constexpr std::string_view kEnd = "' is not a valid integer value.\r\n";
    return message.size() > kEnd.size() && message.front() == '\'' &&
           message.substr(message.size() - kEnd.size()) == kEnd;
  }
  return message == "File not found.\r\n" || message == "Invalid numeric input.\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  home_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(home_fd >= 0, "cannot open the current folder");
  Check(input_file.valid() && output_file.valid(), "cannot make memory files");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto [parts, count] = fuzz_support::SplitParts(fuzz_support::AsText(data, size));

  // The run reads its data files from the current folder: the scratch folder, for the run.
  Check(chdir(fuzz_support::ScratchDir().c_str()) == 0, "cannot enter the scratch folder");
  fuzz_support::WriteFile(interview::kStatFileName, parts[0]);
  if (count >= 2) {
    fuzz_support::WriteFile(interview::kQuestionFileName, parts[1]);
  } else {
    unlink(interview::kQuestionFileName);
  }
  fuzz_support::Refill(input_file, count == 3 ? parts[2] : std::string_view());
  fuzz_support::Refill(output_file, {});
  block_size = kBlockSizes[size % std::size(kBlockSizes)];

  console::Attach(input_file.fd(), output_file.fd(), /*terminal=*/size / 4 % 2 == 1);
  int status = runtime::RunAttached("createst", RunWithBlockSize);
  Check(fchdir(home_fd) == 0, "cannot go back to the fuzzer's folder");
  std::string output = output_file.Contents();

  Check(status == 0 || status == 1, "the run ends with a status other than 0 and 1");
  // The report begins after the last CR LF before its header's bare line feed.
  std::size_t report_start = output.size();
  if (status == 1) {
    std::size_t header_end = 0;
    while ((header_end = output.find('\n', header_end)) != std::string::npos && header_end > 0 &&
           output[header_end - 1] == '\r') {
      ++header_end;
    }
    Check(header_end != std::string::npos, "a run with status 1 writes no failure report");
    std::size_t line_start = output.rfind("\r\n", header_end);
    report_start = line_start == std::string::npos ? 0 : line_start + 2;
    Check(IsFailureReport(std::string_view(output).substr(report_start)),
          "a run with status 1 does not end with one failure report");
  }
  for (std::size_t i = 0; i < report_start; ++i) {
    if (output[i] == '\n') Check(i > 0 && output[i - 1] == '\r', "a line ends without CR LF");
  }
  return 0;
}
