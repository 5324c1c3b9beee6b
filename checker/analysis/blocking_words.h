// What keeps a creature that no sheet makes dominant from being so, in words: one wording for
// the balance report's text and its warning, which differ only in how a creature is named.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checker/analysis/balance.h"

namespace checker {

// ": it never scores above Кит, which is listed before it", after "makes it dominant", for
// creature c; name(b) names creature b as Text (a string or a message). Empty when the
// blockers were not found.
template <typename Text, typename NameOf>
Text BlockingWords(const CreatureDecision& decision, int32_t c, NameOf name) {
  auto list = [&] {
    Text text;
    for (std::size_t i = 0; i < decision.blockers.size(); ++i) {
      if (i > 0) text += i + 1 == decision.blockers.size() ? " and " : ", ";
      text += name(decision.blockers[i]);
    }
    return text;
  };
  Text text;
  switch (decision.blocking) {
    case Blockers::kNotFound:
      break;
    case Blockers::kNoScore:
      text += ": it never scores above 0";
      break;
    case Blockers::kEachAlone:
      text += ":";
      for (std::size_t i = 0; i < decision.blockers.size(); ++i) {
        const int32_t b = decision.blockers[i];
        text += i == 0 ? " " : "; ";
        if (b < c) {
          text += "it never scores above ";
          text += name(b);
          text += ", which is listed before it";
        } else {
          text += "it always scores below ";
          text += name(b);
        }
      }
      break;
    case Blockers::kTogether:
    case Blockers::kFewest:
      text += ": it never ranks before all of ";
      text += list();
      text += " at once, and ";
      text += decision.blocking == Blockers::kFewest
                  ? "no fewer creatures keep it from being dominant"
                  : "none of them can be left out";
      break;
  }
  return text;
}

}  // namespace checker
