/*
 * Serves both texts from memory through a callback that checker::CheckData calls with the DataFile
 * it wants, whose numeric value picks the text.
 */
#include "tests/support/check_texts.h"

#include <cerrno>
#include <cstddef>

#include "profiles/stat_file.h"
#include "questionnaire/question_file.h"
#include "runtime/byte_file.h"
#include "runtime/failure.h"

namespace testing_support {

checker::CheckResult CheckTexts(std::optional<std::string_view> stats,
                                std::optional<std::string_view> questions) {
  const std::optional<std::string_view> texts[2] = {stats, questions};  // by DataFile
  return checker::CheckData(
      {creast_u::kStatFileName, creaques::kQuestionFileName}, [&texts](checker::DataFile file) {
        const std::optional<std::string_view>& text = texts[static_cast<std::size_t>(file)];
        // Only nullopt fails here; an empty text still becomes an image. FailSystem must not
        // return, as the next line dereferences text.
        if (!text) runtime::FailSystem(ENOENT, runtime::FailSite::kOpenFile);
        return runtime::FileImage::Of(*text);
      });
}

}  // namespace testing_support
