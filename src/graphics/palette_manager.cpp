// Shared GDI palettes: images with the same colour table use one palette handle.
#include <algorithm>

#include "base/os/module_end.h"
#include "graphics/dib.h"

namespace zelko::graphics {

TPaletteManager::~TPaletteManager() {
  for (TPaletteItem& item : Items_) platform::DeletePaletteHandle(item.Handle);
}

platform::PaletteHandle TPaletteManager::Acquire(const TRGBQuad* entries, int count) {
  if (count <= 0) return nullptr;
  uint32_t checksum = uint32_t(count);
  for (int i = 0; i < count; ++i) checksum += entries[i].B + entries[i].G + entries[i].R;
  for (TPaletteItem& item : Items_) {
    if (item.Checksum == checksum && item.Count == count &&
        std::equal(entries, entries + count, item.Entries.begin())) {
      ++item.RefCount;
      return item.Handle;
    }
  }
  platform::PaletteHandle handle = platform::CreatePaletteHandle(reinterpret_cast<const uint8_t*>(entries), count);
  if (!handle) return nullptr;
  Items_.push_back({checksum, count, std::vector<TRGBQuad>(entries, entries + count), 1, handle});
  return handle;
}

void TPaletteManager::Release(platform::PaletteHandle palette) {
  auto it =
      std::find_if(Items_.begin(), Items_.end(), [&](const TPaletteItem& item) { return item.Handle == palette; });
  if (it == Items_.end() || --it->RefCount > 0) return;
  platform::DeletePaletteHandle(it->Handle);
  Items_.erase(it);
}

TPaletteManager& PaletteManager() {
  // Images may outlive ordinary statics at exit, so the manager is never destroyed then; an
  // unload frees it.
  static TPaletteManager& manager = platform::KeepToModuleUnload(new TPaletteManager);
  return manager;
}

}  // namespace zelko::graphics
