/*
 * Creates COM streams over global memory and copies their contents back out as bytes.
 */
#include <objbase.h>
#include <windows.h>

#include "platform/com_stream.h"

namespace zelko::platform {

IStreamShape* CreateMemoryStream(const std::vector<uint8_t>& initial) {
  IStream* s = nullptr;
  // TRUE ties the memory to the stream: the last Release frees it.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return nullptr;
  if (!initial.empty()) s->Write(initial.data(), static_cast<ULONG>(initial.size()), nullptr);
  LARGE_INTEGER zero{};
  // Writing moved the position to the end; readers must start at byte 0.
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  return reinterpret_cast<IStreamShape*>(s);
}

std::vector<uint8_t> MemoryStreamBytes(IStreamShape* stream) {
  IStream* s = reinterpret_cast<IStream*>(stream);
  STATSTG st{};
  HGLOBAL mem = nullptr;
  if (FAILED(s->Stat(&st, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(s, &mem))) return {};
  // The length comes from Stat because the memory block itself may be larger than the stream.
  std::vector<uint8_t> out(static_cast<size_t>(st.cbSize.QuadPart));
  if (void* p = GlobalLock(mem)) {
    if (!out.empty()) memcpy(out.data(), p, out.size());
    GlobalUnlock(mem);
  }
  return out;
}

}  // namespace zelko::platform
