#pragma once
// Font start-up for the plug-in module: the font-cache library is looked for where the
// signal-processing library is, and the shared font folder is the plug-in's own folder.
// Inline, so the graphics library itself does not depend on the signal-processing code.
#include "dsp/ipp_loader.h"
#include "graphics/font_cache_library.h"
#include "graphics/font_presets.h"

namespace zelko::graphics {

inline void InitFonts() {
  // Any address inside the plug-in names its file: this function's.
  const auto folders =
      dsp::ReadSignalLibraryFolders(reinterpret_cast<const void*>(static_cast<void (*)()>(&InitFonts)));
  InitFonts(dsp::SignalLibraryCandidates(folders, kFontCacheLibraryName), folders.Module);
}

}  // namespace zelko::graphics
