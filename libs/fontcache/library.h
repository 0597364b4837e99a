#pragma once
// The library's process-wide state: loaded faces, live font objects, the default face.
#include <mutex>
#include <string>

#include "font.h"

namespace fontcache {

// Every entry point holds this while it works; the plug-in calls from one thread, but a
// host may load several plug-ins that share the library.
std::mutex& LibraryLock();

Font* AcquireFont(const std::string& path, const FontParams& params);
void ReleaseFont(Font* font);
void CleanUp();
void FillStats(FontCacheStats& stats);
bool SetDefaultFace(const std::string& path);

}  // namespace fontcache
