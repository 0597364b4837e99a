#include <windows.h>

#include "platform/idle.h"

namespace zelko::platform {
namespace {

HHOOK gHook = nullptr;
IdleRoutine gRoutine = nullptr;
void* gContext = nullptr;
IdleRoutine gInput = nullptr;
void* gInputContext = nullptr;

// Called for every message taken from the queue; the queue is empty when no other message
// waits, which is when the idle routine runs (in the host's loop as well as in ours).
LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (gInput && msg && IsPointerOrKeyMessage(msg->message)) gInput(gInputContext);
    if (gRoutine && HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) gRoutine(gContext);
  }
  return CallNextHookEx(gHook, code, wParam, lParam);
}

// The hook stays while either routine wants it.
void UpdateHook() {
  if ((gRoutine || gInput) && !gHook)
    gHook = SetWindowsHookExW(WH_GETMESSAGE, OnGetMessage, nullptr, GetCurrentThreadId());
  if (!gRoutine && !gInput && gHook) {
    UnhookWindowsHookEx(gHook);
    gHook = nullptr;
  }
}

}  // namespace

void StartIdleHook(IdleRoutine routine, void* context) {
  gRoutine = routine;
  gContext = context;
  UpdateHook();
}

void StopIdleHook() {
  gRoutine = nullptr;
  gContext = nullptr;
  UpdateHook();
}

void SetInputRoutine(IdleRoutine routine, void* context) {
  gInput = routine;
  gInputContext = routine ? context : nullptr;
  UpdateHook();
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
