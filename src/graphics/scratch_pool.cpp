// Process-wide pool of 32-bit scratch surfaces, so painting does not make a bitmap per frame.
#include <algorithm>
#include <climits>

#include "base/os/module_end.h"
#include "graphics/dib.h"

namespace zelko::graphics {
namespace {

struct TScratch {
  std::unique_ptr<TDIB> Surface;
  bool InMemory;
  bool Drop = false;  // emptied while in use: freed when released
};

std::vector<TScratch>& Pool() {
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload frees it.
  static std::vector<TScratch>& pool = platform::KeepToModuleUnload(new std::vector<TScratch>);
  return pool;
}

// A free surface is marked by the largest integer as its clip's left edge.
bool IsFree(const TDIB& s) { return s.GetClipRect().Left == INT_MAX; }

void Prepare(TDIB& s, int width, int height) {
  s.MoveOrigin(-s.OriginX(), -s.OriginY(), 0);
  s.SetClipRect({0, 0, width, height}, 0);
}

}  // namespace

TDIB* AcquireScratch(int width, int height, bool inMemory) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  for (TScratch& item : Pool()) {
    TDIB& s = *item.Surface;
    if (!IsFree(s) || item.Drop || (!inMemory && item.InMemory)) continue;
    if (s.GetEmpty() || s.Width() < width || s.Height() < height) s.Recreate(width, height, 32, item.InMemory);
    Prepare(s, width, height);
    return &s;
  }
  Pool().push_back({std::make_unique<TDIB>(width, height, 32, inMemory), inMemory});
  TDIB& s = *Pool().back().Surface;
  Prepare(s, width, height);
  return &s;
}

void ReleaseScratch(TDIB* surface) {
  if (!surface) return;
  auto& pool = Pool();
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    if (it->Surface.get() != surface) continue;
    if (it->Drop) {
      pool.erase(it);
      return;
    }
    if (it->InMemory) surface->Clear();
    surface->SetClipRect({INT_MAX, 0, 0, 0}, 0);
    return;
  }
}

void EmptyScratchPool() {
  // A surface still in use stays valid for its holder and goes when it is released.
  std::erase_if(Pool(), [](TScratch& item) {
    item.Drop = true;
    return IsFree(*item.Surface);
  });
}

void FreeScratchPool() { Pool().clear(); }

int ScratchPoolSize() { return int(Pool().size()); }

}  // namespace zelko::graphics
