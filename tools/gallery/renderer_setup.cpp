// The sheets that draw through the vector renderer share one loaded library.
#include "base/os/modules.h"
#include "gallery.h"
#include "graphics/renderer_link.h"

namespace gallery {

void EnsureRenderer() {
  static bool done = [] {
    namespace p = zelko::platform;
    const auto lib = p::LoadModule(p::FolderOf(p::ExecutablePath()) + p::LibraryFileName(u"dsp_ippv2"));
    zelko::graphics::SetRendererFactory(p::ModuleSymbol(lib, "A"));
    return true;
  }();
  (void)done;
}

}  // namespace gallery
