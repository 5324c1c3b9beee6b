#include "runtime/text_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "runtime/blank.h"
#include "runtime/byte_scan.h"
#include "runtime/failure.h"
#include "runtime/integer_text.h"
#include "runtime/io_error.h"

namespace runtime {

bool TextFile::SkipBlanks() {
  while (!AtEnd()) {
    // A Ctrl-Z is a blank by its code, but it ends the file: the run stops there too.
    std::size_t available = Available();
    std::size_t blanks = RunLength(Next(), available, [](Block16 block) {
      return (~block.AtMost(kLastBlank) & 0xFFFF) | block.Equal(kCtrlZ);
    });
    Take(blanks);
    if (blanks < available) break;
  }
  return AtEnd();
}

namespace detail {

int32_t ReadIntegerAcrossBlocks(TextFile& file) {
  if (file.SkipBlanks()) return 0;
  constexpr std::size_t kMaxLength = kLongestIntegerRun;
  char run[kMaxLength];
  std::size_t length = 0;
  while (length < kMaxLength && !file.AtEnd()) {
    // The run ends at a blank or a Ctrl-Z, both left unread, or after its 32nd character.
    std::size_t limit = std::min(file.Available(), kMaxLength - length);
    std::size_t count =
        RunLength(file.Next(), limit, [](Block16 block) { return block.AtMost(kLastBlank); });
    std::memcpy(run + length, file.Next(), count);
    file.Take(count);
    length += count;
    if (count < limit) break;
  }
  return IntegerValue(std::string_view(run, length));
}

}  // namespace detail

}  // namespace runtime
