#include "checker/checks/invalid_value.h"

#include <string>

#include "runtime/integer_text.h"

namespace checker {

Message InvalidValue(DataFile file, std::string_view text) {
  Message message = Quoted(file, text) + " is not a valid integer value";
  // A quote that the reader keeps (the question file's opening one, or both in the stat file).
  std::string_view inside = text;
  auto is_quote = [](char c) { return c == '"' || c == '\''; };
  if (!inside.empty() && is_quote(inside.front())) inside.remove_prefix(1);
  if (!inside.empty() && is_quote(inside.back())) inside.remove_suffix(1);
  if (inside.size() < text.size() && runtime::ParseInteger(inside)) {
    message += "; write " + std::string(inside) + " without quotes";
  }
  return message;
}

}  // namespace checker
