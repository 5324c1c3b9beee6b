#include "runtime/text_file.h"

#include <string_view>

#include "runtime/failure.h"
#include "runtime/integer_text.h"
#include "runtime/io_error.h"

namespace runtime {

int32_t ReadInteger(TextFile& file) {
  while (!file.AtEnd() && file.Peek() <= ' ') file.Get();
  if (file.AtEnd()) return 0;
  constexpr std::size_t kMaxLength = 32;
  char run[kMaxLength];
  std::size_t length = 0;
  while (length < kMaxLength && !file.AtEnd() && file.Peek() > ' ') {
    run[length++] = static_cast<char>(file.Get());
  }
  std::optional<int32_t> value = ParseInteger(std::string_view(run, length));
  if (!value) FailIo(kInvalidNumericInput, FailSite::kTextInteger);
  return *value;
}

}  // namespace runtime
