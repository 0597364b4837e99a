#pragma once
// A real display for the native desktop. The headless desktop stays the one window system of the
// native build; the presenter only shows its top-level windows on an X server and feeds the X
// server's input back into the desktop's queue. Without a display (or when asked to stay headless)
// every call here is a harmless no-op, and the desktop is exactly the headless one the tests drive.
// The Win32 build is its own display: there these calls report no presenter.
#include <cstdint>

#include "platform/window.h"

namespace zelko::platform {

// Connects to $DISPLAY unless ZELKO_HEADLESS=1 is set; true when windows are now shown on it.
// Calling it again while connected changes nothing.
bool StartPresenter();
bool PresenterActive();
// Closes the connection; the desktop carries on headless.
void StopPresenter();

// A descriptor a host's loop may wait on for the display's events; -1 without a display.
int PresenterEventHandle();
// Takes every waiting display event into the desktop's input queue and copies what the desktop
// painted to the display. Never blocks.
void PumpPresenter();

// Shows the top-level window inside a foreign native window (an X window id), as a plug-in's
// editor embedded in its host's window. False without a display or when the parent is not a
// window of the display.
bool EmbedInNativeWindow(WindowHandle window, uint64_t parent);
// The native window that shows the desktop window; 0 without one.
uint64_t NativeWindowOf(WindowHandle window);

}  // namespace zelko::platform
