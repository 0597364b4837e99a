#include "plugin/path_manager.h"

#include <cstring>

#include "base/text.h"

namespace zelko {

std::u16string TPathManagerWrapper::QueryPath(int32_t id) const {
  if (!Manager || !Manager->Ops || !Manager->Ops->QueryPath) return {};
  char buffer[1024];
  buffer[0] = 0;
  char text[1] = {0};
  if (!Manager->Ops->QueryPath(Manager, id, text, 0, 4, buffer)) return {};
  // The host's text may not be terminated within the buffer: take at most 1023 bytes.
  const size_t len = strnlen(buffer, sizeof buffer - 1);
  return Utf8ToUtf16(std::string_view(buffer, len));
}

}  // namespace zelko
