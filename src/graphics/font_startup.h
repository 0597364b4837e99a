#pragma once
// Font start-up for the plug-in module: the font-cache library is looked for where every
// companion library is, and the shared font folder is the plug-in's own folder.
#include "graphics/font_cache_library.h"
#include "graphics/font_presets.h"
#include "services/companion_library.h"

namespace zelko::graphics {

inline void InitFonts() {
  // Any address inside the plug-in names its file: this function's.
  const auto folders = ReadCompanionFolders(reinterpret_cast<const void*>(static_cast<void (*)()>(&InitFonts)));
  InitFonts(CompanionCandidates(folders, kFontCacheLibraryName), folders.Module);
}

}  // namespace zelko::graphics
