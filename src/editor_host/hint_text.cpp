/*
 * Peels caret codes off the front of a hint, one per pass.
 */
#include "editor_host/hint_text.h"

namespace zelko {

std::u16string StripHintCodes(std::u16string text) {
  while (text.size() >= 2 && text[0] == u'^') {
    const char16_t code = text[1];
    text.erase(0, 2);
    if (code == u'^' || code == u'_' || code == u'`') {
      const auto end = text.find(u'^');
      // With no closing caret the argument stays: "^_12" gives "12".
      if (end != std::u16string::npos) text.erase(0, end + 1);
    }
  }
  return text;
}

}  // namespace zelko
