// No presenter: Win32 is itself the display, and a native build without the xcb libraries
// stays headless.
#include "platform/presenter.h"

namespace zelko::platform {

bool StartPresenter() { return false; }
bool PresenterActive() { return false; }
void StopPresenter() {}
int PresenterEventHandle() { return -1; }
void PumpPresenter() {}
bool EmbedInNativeWindow(WindowHandle, uint64_t) { return false; }
uint64_t NativeWindowOf(WindowHandle) { return 0; }

}  // namespace zelko::platform
