#include <windows.h>

#include "platform/idle.h"

namespace zelko::platform {
namespace {

HHOOK gHook = nullptr;
IdleRoutine gRoutine = nullptr;
void* gContext = nullptr;

// Called for every message taken from the queue; the queue is empty when no other message
// waits, which is when the idle routine runs (in the host's loop as well as in ours).
LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE && HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0 && gRoutine)
    gRoutine(gContext);
  return CallNextHookEx(gHook, code, wParam, lParam);
}

}  // namespace

void StartIdleHook(IdleRoutine routine, void* context) {
  gRoutine = routine;
  gContext = context;
  if (!gHook) gHook = SetWindowsHookExW(WH_GETMESSAGE, OnGetMessage, nullptr, GetCurrentThreadId());
}

void StopIdleHook() {
  if (gHook) UnhookWindowsHookEx(gHook);
  gHook = nullptr;
  gRoutine = nullptr;
  gContext = nullptr;
}

void PumpMessages() {
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit request belongs to the loop that owns the thread: hand it back.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace zelko::platform
