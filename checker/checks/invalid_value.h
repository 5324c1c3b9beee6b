// The error about a value that is not an integer, which ends a createst run: the text it read,
// and what to write instead when that is a number in quotes.
#pragma once

#include <string_view>

#include "checker/checks/message.h"

namespace checker {

// "'"3' is not a valid integer value; write 3 without quotes", the text quoted from file.
Message InvalidValue(DataFile file, std::string_view text);

}  // namespace checker
