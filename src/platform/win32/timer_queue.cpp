/*
 * Runs callbacks from the system's timer queue, reads the performance counter and the compositor's
 * timing, and drives message-only windows with their message loops. Each timer and each message
 * window has a heap record with the caller's routine and context; a thunk with the signature
 * Windows expects finds the record and calls through it. A record must outlive its callbacks, so
 * deleting a timer waits for a running routine, and a window's record is freed only after the
 * window is destroyed. The compositor's routines are resolved once, on first use.
 */
#include <dwmapi.h>  // types only: the routines are looked up by name
#include <mmsystem.h>
#include <windows.h>

#include <atomic>

#include "base/os/timer_queue.h"
#include "platform/win32/wide_text.h"

namespace zelko::platform {
namespace {

// What a QueueTimer points to, from CreateQueueTimer to DeleteQueueTimer. Routine and Context are
// set before the timer starts and not written again, so the timer thread reads them without a
// lock.
struct QueueTimerRec {
  std::atomic<HANDLE> Handle{nullptr};  // read by ChangeQueueTimer on the timer thread
  QueueTimerRoutine Routine = nullptr;
  void* Context = nullptr;
};

VOID CALLBACK QueueTimerThunk(PVOID parameter, BOOLEAN) {
  auto* rec = static_cast<QueueTimerRec*>(parameter);
  rec->Routine(rec->Context);
}

struct WindowRec {
  MessageWindowProc Proc;
  void* Context;
};

LRESULT CALLBACK MessageWindowThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE brings the record that CreateMessageWindow gave to CreateWindowExW. A message that
  // comes earlier finds a null record and takes the default path.
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* rec = reinterpret_cast<WindowRec*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    // DestroyMessageWindow frees the record; from here on nothing may reach it.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // A true answer means the message is handled, and the system gets 0. Proc must not claim
  // WM_NCCREATE, for which 0 makes the window's creation fail.
  if (rec && rec->Proc(rec->Context, message, static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam))) return 0;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The module that holds this code: the class belongs to it, not to the host's executable.
HINSTANCE OwnModule() {
  // Found from the thunk's address, without a reference that would keep the module loaded.
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&MessageWindowThunk), &module);
  return module;
}

// Makes sure the class exists with this copy's thunk as its procedure. A further window of the
// same class finds it registered and gets true at once.
bool EnsureClass(const std::u16string& className) {
  const HINSTANCE instance = OwnModule();
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, Wide(className), &existing)) {
    if (existing.lpfnWndProc == &MessageWindowThunk) return true;
    // Left behind by another copy of this code (an unloaded library): its procedure is gone.
    UnregisterClassW(Wide(className), instance);
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &MessageWindowThunk;
  wc.hInstance = instance;
  wc.lpszClassName = Wide(className);
  return RegisterClassExW(&wc) != 0;
}

using DwmIsCompositionEnabledFn = HRESULT(WINAPI*)(BOOL*);

using DwmGetCompositionTimingInfoFn = HRESULT(WINAPI*)(HWND, DWM_TIMING_INFO*);

struct DwmRoutines {
  DwmIsCompositionEnabledFn IsEnabled = nullptr;
  DwmGetCompositionTimingInfoFn GetTiming = nullptr;
};

// Looked up by name: the compositor library is missing on older systems.
const DwmRoutines& Dwm() {
  // The library is not freed, so the pointers stay valid. A routine that was not found stays null,
  // and callers test for that.
  static const DwmRoutines routines = [] {
    DwmRoutines r;
    HMODULE lib = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!lib && GetLastError() == ERROR_INVALID_PARAMETER) lib = LoadLibraryW(L"dwmapi.dll");
    if (lib) {
      r.IsEnabled = reinterpret_cast<DwmIsCompositionEnabledFn>(
          reinterpret_cast<void*>(GetProcAddress(lib, "DwmIsCompositionEnabled")));
      r.GetTiming = reinterpret_cast<DwmGetCompositionTimingInfoFn>(
          reinterpret_cast<void*>(GetProcAddress(lib, "DwmGetCompositionTimingInfo")));
    }
    return r;
  }();
  return routines;
}

}  // namespace

// The caller owns the result and gives it back through DeleteQueueTimer. A period of 0 makes the
// timer fire once.
QueueTimer CreateQueueTimer(QueueTimerRoutine routine, void* context, uint32_t dueMs, uint32_t periodMs) {
  if (!routine) return nullptr;
  auto* rec = new QueueTimerRec;
  rec->Routine = routine;
  rec->Context = context;
  HANDLE handle = nullptr;
  // The routine runs on the timer queue's own thread, so a long one holds up other timers there.
  if (!CreateTimerQueueTimer(&handle, nullptr, &QueueTimerThunk, rec, dueMs, periodMs, WT_EXECUTEINTIMERTHREAD)) {
    delete rec;
    return nullptr;
  }
  // The routine may already run before this store; it reads only Routine and Context.
  rec->Handle = handle;
  return rec;
}

bool ChangeQueueTimer(QueueTimer timer, uint32_t dueMs, uint32_t periodMs) {
  auto* rec = static_cast<QueueTimerRec*>(timer);
  // The handle is still null when the routine calls this on a first run that beats the store in
  // CreateQueueTimer; the answer is then false, as for a null timer.
  const HANDLE handle = rec ? rec->Handle.load() : nullptr;
  return handle && ChangeTimerQueueTimer(nullptr, handle, dueMs, periodMs);
}

// Must not be called from the timer's own routine, since the wait below would then be for itself.
void DeleteQueueTimer(QueueTimer timer) {
  auto* rec = static_cast<QueueTimerRec*>(timer);
  if (!rec) return;
  // INVALID_HANDLE_VALUE: return only once a running routine has finished.
  DeleteTimerQueueTimer(nullptr, rec->Handle, INVALID_HANDLE_VALUE);
  delete rec;
}

bool GetTimerPeriodCaps(TimerPeriodCaps& caps) {
  TIMECAPS tc{};
  if (timeGetDevCaps(&tc, sizeof tc) != MMSYSERR_NOERROR) return false;
  caps.MinPeriod = tc.wPeriodMin;
  caps.MaxPeriod = tc.wPeriodMax;
  return true;
}

// Each successful call needs an EndTimerPeriod with the same value.
bool BeginTimerPeriod(uint32_t ms) { return timeBeginPeriod(ms) == TIMERR_NOERROR; }
void EndTimerPeriod(uint32_t ms) { timeEndPeriod(ms); }

int64_t PerformanceFrequency() {
  LARGE_INTEGER f;
  return QueryPerformanceFrequency(&f) ? f.QuadPart : 0;
}

int64_t PerformanceCounter() {
  LARGE_INTEGER c;
  return QueryPerformanceCounter(&c) ? c.QuadPart : 0;
}

bool ReadCompositionTiming(CompositionTiming& timing) {
  const DwmRoutines& dwm = Dwm();
  if (!dwm.IsEnabled || !dwm.GetTiming) return false;
  BOOL enabled = FALSE;
  if (FAILED(dwm.IsEnabled(&enabled)) || !enabled) return false;
  DWM_TIMING_INFO info{};
  info.cbSize = sizeof info;
  if (FAILED(dwm.GetTiming(nullptr, &info))) return false;
  // Both values are in performance counter ticks: at 10,000,000 ticks a second, a 60 Hz display
  // has a period of about 166,667.
  timing.RefreshPeriod = static_cast<int64_t>(info.qpcRefreshPeriod);
  timing.LastVBlank = static_cast<int64_t>(info.qpcVBlank);
  return timing.RefreshPeriod > 0;
}

// No value means that the routine is missing; false means that composition is off or the query
// failed.
std::optional<bool> CompositionEnabled() {
  const DwmRoutines& dwm = Dwm();
  if (!dwm.IsEnabled) return std::nullopt;
  BOOL enabled = FALSE;
  if (FAILED(dwm.IsEnabled(&enabled))) return false;
  return enabled != FALSE;
}

uint32_t DisplayRefreshHz() {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
  // A driver may report 0 or 1 for its default rate, so a small value is not a real frequency.
  return mode.dmDisplayFrequency;
}

WindowHandle CreateMessageWindow(const std::u16string& className, MessageWindowProc proc, void* context) {
  if (!proc || className.empty() || !EnsureClass(className)) return nullptr;
  auto* rec = new WindowRec{proc, context};
  HWND hwnd = CreateWindowExW(0, Wide(className), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, OwnModule(), rec);
  // No window is left to hold the record, so it is freed here.
  if (!hwnd) {
    delete rec;
    return nullptr;
  }
  return hwnd;
}

void DestroyMessageWindow(WindowHandle window, const std::u16string& className) {
  if (window) {
    // The pointer is read before DestroyWindow, because WM_NCDESTROY clears it, and freed
    // afterwards, because the procedure still uses the record for messages sent during the
    // destruction.
    auto* rec = reinterpret_cast<WindowRec*>(GetWindowLongPtrW(static_cast<HWND>(window), GWLP_USERDATA));
    DestroyWindow(static_cast<HWND>(window));
    delete rec;
  }
  // Has no effect while another window of the class exists, so the class goes with its last
  // window.
  UnregisterClassW(Wide(className), OwnModule());
}

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return PostMessageW(static_cast<HWND>(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

TakeResult TakePostedMessage(WindowHandle window, uint32_t message, PostedMessage& taken) {
  MSG msg;
  // PeekMessage hands out WM_QUIT whatever the filter says.
  if (!PeekMessageW(&msg, static_cast<HWND>(window), message, message, PM_REMOVE | PM_NOYIELD)) return TakeResult::None;
  // The quit has been taken off the queue, so the caller has to act on it or post it again.
  if (msg.message == WM_QUIT) {
    taken = PostedMessage{WM_QUIT, static_cast<uintptr_t>(msg.wParam), 0};
    return TakeResult::Quit;
  }
  taken = PostedMessage{msg.message, static_cast<uintptr_t>(msg.wParam), static_cast<intptr_t>(msg.lParam)};
  return TakeResult::Message;
}

void PostQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

bool RunMessagesUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  MSG msg;
  for (;;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Posted again so that the message loop outside this one also ends.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return done();
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Asked only once the queue is empty, and at least once even with a timeout of 0.
    if (done()) return true;
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= timeoutMs) return false;
    // Sleeps for the time left at most: 700 ms when 300 of 1000 have passed. A change that arrives
    // without a message is noticed only at the next message or at the timeout.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs - elapsed), QS_ALLINPUT);
  }
}

}  // namespace zelko::platform
