// Thin wrappers of USER32 and GDI32 for the window layer. One window procedure serves every
// class registered here; it finds the class's procedure and the window's context in the
// window's user data, set from the creation parameters on WM_NCCREATE.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "base/os/module_end.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_support.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {

// Pointers to Rect are cast straight to RECT in the invalidate, validate, scroll and cursor clip
// calls, so a change to either layout has to stop the build.
static_assert(sizeof(Rect) == sizeof(RECT) && sizeof(Point) == sizeof(POINT), "Rect and Point are RECT and POINT");
static_assert(sizeof(WindowPos) == sizeof(WINDOWPOS) && offsetof(WindowPos, X) == offsetof(WINDOWPOS, x) &&
                  offsetof(WindowPos, Flags) == offsetof(WINDOWPOS, flags),
              "WindowPos is WINDOWPOS");

// Ties one window to its procedure and context. Proc is copied from the class table at creation,
// so a living window doesn't depend on the table afterwards. From WM_NCCREATE on the window owns
// its binding and Trampoline deletes it.
struct Binding {
  WindowProc Proc;
  void* Context;
};

std::map<std::u16string, WindowProc>& Classes() {
  // Kept past the statics (their unregistering below reads it); an unload frees it.
  static auto& classes = KeepToModuleUnload(new std::map<std::u16string, WindowProc>);
  return classes;
}

// The binding of the window being created until its WM_NCCREATE adopts it; one that is never
// adopted (the creation failed before) is freed by its creator.
thread_local Binding* tPending = nullptr;

// Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, find no binding and get the
// default handling. From then on the binding in the user data receives them.
LRESULT CALLBACK Trampoline(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* b = reinterpret_cast<Binding*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!b && m == WM_NCCREATE) {
    b = static_cast<Binding*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    // Clearing the pending pointer tells CreateWindowOfClass that the window now owns the binding
    // and will free it.
    if (b == tPending) tPending = nullptr;
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
  }
  if (!b) return DefWindowProcW(h, m, w, l);
  // Proc may destroy its own window in here, and the nested WM_NCDESTROY then frees b. After this
  // call b may be used only when the message is WM_NCDESTROY itself.
  const LRESULT r = b->Proc(b->Context, h, m, w, static_cast<intptr_t>(l));
  if (m == WM_NCDESTROY) {
    // Cleared before the delete, so a message that still arrives finds null and goes to the
    // default procedure.
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    delete b;
  }
  return r;
}

// The user data is a Binding only if the window's procedure is Trampoline; in another window it
// may be anything. A window whose procedure has been replaced by a subclass gives null too.
Binding* BindingOf(HWND h) {
  if (!IsWindow(h) || reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)) != Trampoline) return nullptr;
  return reinterpret_cast<Binding*>(GetWindowLongPtrW(h, GWLP_USERDATA));
}

// ---- Thread hooks: one system hook per kind, our routines in a list behind it ----

struct HookEntry {
  // Exactly one of Call and Mouse is set, by HookSentMessages or HookMouseMessages. Which one it
  // is decides what system hook the entry needs.
  CallHookRoutine Call = nullptr;
  MouseHookRoutine Mouse = nullptr;
  void* Context = nullptr;
};
std::vector<std::unique_ptr<HookEntry>>& Hooks() {
  static auto& hooks = KeepToModuleUnload(new std::vector<std::unique_ptr<HookEntry>>);
  return hooks;
}
HHOOK gCallHook = nullptr, gMouseHook = nullptr;

// Runs the listed call routines in the order they were added and then passes the message on. They
// can only watch, as this kind of hook can't stop a message.
LRESULT CALLBACK OnCallWndProc(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION) {
    const auto* s = reinterpret_cast<const CWPSTRUCT*>(l);
    for (auto& h : Hooks())
      if (h->Call) h->Call(h->Context, s->hwnd, s->message, s->wParam, s->lParam);
  }
  return CallNextHookEx(gCallHook, code, w, l);
}

// The first routine that returns true swallows the message: the 1 returned here keeps it from its
// window, and neither later routines nor the next hook see it.
LRESULT CALLBACK OnMouse(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION) {
    const auto* s = reinterpret_cast<const MOUSEHOOKSTRUCT*>(l);
    for (auto& h : Hooks())
      if (h->Mouse && h->Mouse(h->Context, static_cast<uint32_t>(w), Point{s->pt.x, s->pt.y}, s->hwnd,
                               static_cast<int32_t>(s->wHitTestCode)))
        return 1;
  }
  return CallNextHookEx(gMouseHook, code, w, l);
}

// Installs the system hook on the calling thread if none of this kind exists, so later entries of
// the kind share the hook of the thread that came first. If the installation fails, nothing is
// listed.
HookHandle AddHook(HookEntry entry, bool mouse) {
  HHOOK& hook = mouse ? gMouseHook : gCallHook;
  if (!hook)
    hook = SetWindowsHookExW(mouse ? WH_MOUSE : WH_CALLWNDPROC, mouse ? OnMouse : OnCallWndProc, nullptr,
                             GetCurrentThreadId());
  if (!hook) return nullptr;
  Hooks().push_back(std::make_unique<HookEntry>(entry));
  return Hooks().back().get();
}

}  // namespace

// ---- Classes ----

// Classes belong to the module holding this code, not to the host's executable: a plug-in's
// classes never meet the host's, and Windows keeps a library's classes after it unloads, so
// they are unregistered when this code goes (a later copy of it replaces what was left).
HINSTANCE OwnInstance() {
  HMODULE module = nullptr;
  // The address of Trampoline identifies the module. The reference count is left alone, so the
  // handle needs no release and doesn't keep the library loaded.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Trampoline), &module);
  return module;
}

struct ClassesAtUnload {
  ~ClassesAtUnload() {
    // A class that still has windows can't be unregistered and stays behind.
    for (const auto& c : Classes()) UnregisterClassW(Wide(c.first), OwnInstance());
  }
} gClassesAtUnload;

// Refuses an empty name, a null procedure and a name already in the table. The system is always
// given Trampoline; the class's own procedure is kept only in Classes().
bool RegisterWindowClass(const WindowClass& c) {
  if (c.Name.empty() || !c.Proc || Classes().count(c.Name)) return false;
  const HINSTANCE instance = OwnInstance();
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // Not in our table yet known to the system: left by an earlier copy of this library.
  if (GetClassInfoExW(instance, Wide(c.Name), &existing)) UnregisterClassW(Wide(c.Name), instance);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = c.Style;
  wc.lpfnWndProc = Trampoline;
  wc.hInstance = instance;
  wc.hCursor = static_cast<HCURSOR>(c.Cursor);
  wc.lpszClassName = Wide(c.Name);
  if (!RegisterClassExW(&wc)) return false;
  // Entered only after the system has accepted the class, so a refused registration can be tried
  // again.
  Classes()[c.Name] = c.Proc;
  return true;
}

// The system is asked first: it refuses while windows of the class exist, and the table entry then
// has to stay.
bool UnregisterWindowClass(const std::u16string& name) {
  if (!Classes().count(name) || !UnregisterClassW(Wide(name), OwnInstance())) return false;
  Classes().erase(name);
  return true;
}

bool WindowClassExists(const std::u16string& name) { return Classes().count(name) > 0; }

intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefWindowProcW(Hwnd(window), message, wParam, lParam);
}

// ---- Creating and destroying ----

WindowHandle CreateWindowOfClass(const WindowCreation& c) {
  auto it = Classes().find(c.ClassName);
  if (it == Classes().end()) return nullptr;
  auto* binding = new Binding{it->second, c.Context};
  Binding* outer = tPending;
  tPending = binding;
  HWND h = CreateWindowExW(c.ExStyle, Wide(c.ClassName), Wide(c.Title), c.Style, c.X, c.Y, c.Width, c.Height,
                           Hwnd(c.Parent), nullptr, OwnInstance(), binding);
  // Adopted bindings are freed on WM_NCDESTROY, even when the creation fails later.
  if (tPending == binding) delete binding;
  tPending = outer;
  return h;
}

bool DestroyWindowHandle(WindowHandle window) { return DestroyWindow(Hwnd(window)) != 0; }
bool WindowExists(WindowHandle window) { return window && IsWindow(Hwnd(window)); }

void* WindowContext(WindowHandle window) {
  Binding* b = BindingOf(Hwnd(window));
  return b ? b->Context : nullptr;
}

std::u16string WindowClassName(WindowHandle window) {
  wchar_t name[256];
  const int n = GetClassNameW(Hwnd(window), name, 256);
  return n > 0 ? std::u16string(reinterpret_cast<const char16_t*>(name), n) : std::u16string();
}

bool SetWindowTitle(WindowHandle window, const std::u16string& title) {
  return SetWindowTextW(Hwnd(window), Wide(title)) != 0;
}

std::u16string WindowTitle(WindowHandle window) {
  const int n = GetWindowTextLengthW(Hwnd(window));
  std::u16string s(static_cast<size_t>(n) + 1, u'\0');
  const int got = GetWindowTextW(Hwnd(window), reinterpret_cast<wchar_t*>(s.data()), n + 1);
  s.resize(static_cast<size_t>(got > 0 ? got : 0));
  return s;
}

uint32_t WindowStyle(WindowHandle window) { return static_cast<uint32_t>(GetWindowLongW(Hwnd(window), GWL_STYLE)); }
uint32_t WindowExStyle(WindowHandle window) { return static_cast<uint32_t>(GetWindowLongW(Hwnd(window), GWL_EXSTYLE)); }
void SetWindowStyle(WindowHandle window, uint32_t style) {
  SetWindowLongW(Hwnd(window), GWL_STYLE, static_cast<LONG>(style));
}
void SetWindowExStyle(WindowHandle window, uint32_t exStyle) {
  SetWindowLongW(Hwnd(window), GWL_EXSTYLE, static_cast<LONG>(exStyle));
}

// ---- The tree ----

WindowHandle WindowParent(WindowHandle window) {
  HWND p = GetAncestor(Hwnd(window), GA_PARENT);
  return p == GetDesktopWindow() ? nullptr : p;
}

WindowHandle WindowOwner(WindowHandle window) { return GetWindow(Hwnd(window), GW_OWNER); }

bool SetWindowParent(WindowHandle window, WindowHandle newParent) {
  if (!IsWindow(Hwnd(window)) || (newParent && !IsWindow(Hwnd(newParent)))) return false;
  SetLastError(0);
  HWND old = ::SetParent(Hwnd(window), Hwnd(newParent));
  return old != nullptr || GetLastError() == 0;
}

WindowHandle RootWindow(WindowHandle window) { return GetAncestor(Hwnd(window), GA_ROOT); }

namespace {
BOOL CALLBACK CollectTopLevel(HWND w, LPARAM context) {
  // Message-only windows hang below HWND_MESSAGE, not below the desktop.
  const HWND parent = GetAncestor(w, GA_PARENT);
  // Windows without a parent count as top-level too. The context is the vector that
  // ThreadTopLevelWindows passes in.
  if (!parent || parent == GetDesktopWindow()) reinterpret_cast<std::vector<WindowHandle>*>(context)->push_back(w);
  return TRUE;
}
}  // namespace

std::vector<WindowHandle> ThreadTopLevelWindows() {
  std::vector<WindowHandle> list;
  EnumThreadWindows(GetCurrentThreadId(), CollectTopLevel, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::vector<WindowHandle> ChildWindows(WindowHandle window) {
  std::vector<WindowHandle> v;
  for (HWND c = GetWindow(Hwnd(window), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) v.push_back(c);
  return v;
}

bool IsDescendant(WindowHandle ancestor, WindowHandle window) { return IsChild(Hwnd(ancestor), Hwnd(window)) != 0; }

// ---- Position, visibility ----

bool SetWindowPosition(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y, int32_t width,
                       int32_t height, uint32_t flags) {
  return SetWindowPos(Hwnd(window), Hwnd(insertAfter), x, y, width, height, flags) != 0;
}

bool MoveWindowTo(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  return MoveWindow(Hwnd(window), x, y, width, height, repaint) != 0;
}

bool ShowWindowAs(WindowHandle window, uint32_t command) {
  return ShowWindow(Hwnd(window), static_cast<int>(command)) != 0;
}
bool ReadWindowPlacement(WindowHandle window, WindowPlacement& placement) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  if (!GetWindowPlacement(Hwnd(window), &wp)) return false;
  placement.ShowCommand = wp.showCmd;
  placement.MinPosition = {wp.ptMinPosition.x, wp.ptMinPosition.y};
  placement.MaxPosition = {wp.ptMaxPosition.x, wp.ptMaxPosition.y};
  const RECT& r = wp.rcNormalPosition;
  placement.NormalPosition = {r.left, r.top, r.right, r.bottom};
  return true;
}

bool WriteWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  wp.showCmd = placement.ShowCommand;
  wp.ptMinPosition = {placement.MinPosition.X, placement.MinPosition.Y};
  wp.ptMaxPosition = {placement.MaxPosition.X, placement.MaxPosition.Y};
  const Rect& r = placement.NormalPosition;
  wp.rcNormalPosition = {r.Left, r.Top, r.Right, r.Bottom};
  return SetWindowPlacement(Hwnd(window), &wp) != 0;
}

bool WindowVisible(WindowHandle window) { return IsWindowVisible(Hwnd(window)) != 0; }
bool EnableWindowInput(WindowHandle window, bool enable) { return EnableWindow(Hwnd(window), enable) != 0; }
bool WindowEnabled(WindowHandle window) { return IsWindowEnabled(Hwnd(window)) != 0; }

Rect WindowRect(WindowHandle window) {
  RECT r{};
  GetWindowRect(Hwnd(window), &r);
  return {r.left, r.top, r.right, r.bottom};
}

Rect ClientRect(WindowHandle window) {
  RECT r{};
  GetClientRect(Hwnd(window), &r);
  return {r.left, r.top, r.right, r.bottom};
}

Point ClientOrigin(WindowHandle window) {
  POINT p{0, 0};
  ::ClientToScreen(Hwnd(window), &p);
  const Rect w = WindowRect(window);
  return {p.x - w.Left, p.y - w.Top};
}

Point ScreenToClient(WindowHandle window, Point p) {
  POINT q{p.X, p.Y};
  ::ScreenToClient(Hwnd(window), &q);
  return {q.x, q.y};
}

Point ClientToScreen(WindowHandle window, Point p) {
  POINT q{p.X, p.Y};
  ::ClientToScreen(Hwnd(window), &q);
  return {q.x, q.y};
}

WindowHandle WindowAtPoint(Point screen) { return WindowFromPoint(POINT{screen.X, screen.Y}); }

// ---- Messages ----

intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return SendMessageW(Hwnd(window), message, wParam, lParam);
}

namespace {
WindowMessage FromMsg(const MSG& m) {
  return WindowMessage{m.hwnd,
                       m.message,
                       m.wParam,
                       static_cast<intptr_t>(m.lParam),
                       static_cast<uint32_t>(m.time),
                       Point{m.pt.x, m.pt.y}};
}
MSG ToMsg(const WindowMessage& m) {
  MSG msg{};
  msg.hwnd = Hwnd(m.Window);
  msg.message = m.Message;
  msg.wParam = m.WParam;
  msg.lParam = m.LParam;
  msg.time = m.Time;
  msg.pt = POINT{m.Cursor.X, m.Cursor.Y};
  return msg;
}
}  // namespace

MessageResult GetWindowMessage(WindowMessage& message) {
  MSG m{};
  const BOOL r = GetMessageW(&m, nullptr, 0, 0);
  // GetMessage has three outcomes despite its BOOL: -1 is an error and leaves the caller's message
  // untouched, while 0 is WM_QUIT, for which message is still filled and holds the exit code in
  // wParam.
  if (r == -1) return MessageResult::None;
  message = FromMsg(m);
  return r == 0 ? MessageResult::Quit : MessageResult::Message;
}

MessageResult PeekWindowMessage(WindowMessage& message, WindowHandle window, uint32_t first, uint32_t last,
                                uint32_t removeFlags) {
  MSG m{};
  if (!PeekMessageW(&m, Hwnd(window), first, last, removeFlags)) return MessageResult::None;
  message = FromMsg(m);
  return m.message == WM_QUIT ? MessageResult::Quit : MessageResult::Message;
}

// Character messages made from key messages are posted to the queue, so this has to come before
// the dispatch of the same message.
bool TranslateWindowMessage(const WindowMessage& message) {
  const MSG m = ToMsg(message);
  return TranslateMessage(&m) != 0;
}

intptr_t DispatchWindowMessage(const WindowMessage& message) {
  const MSG m = ToMsg(message);
  return DispatchMessageW(&m);
}

// Sleeps until new input arrives. Messages already seen by a peek but left in the queue don't wake
// it, so empty the queue first.
bool WaitForMessage() { return WaitMessage() != 0; }
uint32_t LastMessageTime() { return static_cast<uint32_t>(GetMessageTime()); }
uintptr_t LastMessageExtraInfo() { return static_cast<uintptr_t>(GetMessageExtraInfo()); }
Point LastMessageCursor() {
  const DWORD p = GetMessagePos();
  // The halves are signed, because monitors left of or above the primary one have negative
  // coordinates: 0xFF38 must become -200, not 65336.
  return {static_cast<int16_t>(LOWORD(p)), static_cast<int16_t>(HIWORD(p))};
}

bool SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t ms) {
  return SetTimer(Hwnd(window), id, ms, nullptr) != 0;
}
bool KillWindowTimer(WindowHandle window, uintptr_t id) { return KillTimer(Hwnd(window), id) != 0; }

// ---- Mouse ----

WindowHandle SetMouseCapture(WindowHandle window) { return SetCapture(Hwnd(window)); }
bool ReleaseMouseCapture() { return ReleaseCapture() != 0; }
WindowHandle MouseCapture() { return GetCapture(); }

bool TrackMouse(WindowHandle window, uint32_t flags, uint32_t hoverMs) {
  TRACKMOUSEEVENT t{sizeof(t), flags, Hwnd(window), hoverMs};
  return TrackMouseEvent(&t) != 0;
}

uint32_t DoubleClickTime() { return GetDoubleClickTime(); }

// ---- Focus and activation ----

WindowHandle SetKeyboardFocus(WindowHandle window) { return SetFocus(Hwnd(window)); }
WindowHandle KeyboardFocus() { return GetFocus(); }
WindowHandle ActiveWindow() { return GetActiveWindow(); }
WindowHandle ActivateWindow(WindowHandle window) { return SetActiveWindow(Hwnd(window)); }
bool BringToForeground(WindowHandle window) {
  const HWND root = GetAncestor(Hwnd(window), GA_ROOT);
  return root && (GetForegroundWindow() == root || SetForegroundWindow(root));
}

// ---- Dropped files, from shell32 looked up by name (loaded only when a window wants drops) ----

bool AcceptDroppedFiles(WindowHandle window, bool accept) {
  using Fn = void(WINAPI*)(HWND, BOOL);
  static const Fn fn = Lookup<Fn>("shell32.dll", "DragAcceptFiles");
  if (!fn || !IsWindow(Hwnd(window))) return false;
  fn(Hwnd(window), accept);
  return true;
}

// Consumes the drop: the handle is released at the end, so it can be read only once.
std::vector<std::u16string> ReadDroppedFiles(uintptr_t drop) {
  using QueryFn = UINT(WINAPI*)(HANDLE, UINT, LPWSTR, UINT);
  using FinishFn = void(WINAPI*)(HANDLE);
  static const QueryFn query = Lookup<QueryFn>("shell32.dll", "DragQueryFileW");
  static const FinishFn finish = Lookup<FinishFn>("shell32.dll", "DragFinish");
  std::vector<std::u16string> names;
  const auto h = reinterpret_cast<HANDLE>(drop);
  if (!h) return names;
  if (query) {
    // This index asks for the number of files instead of a name.
    const UINT count = query(h, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The length leaves out the terminating zero the copy writes.
      std::u16string name(static_cast<size_t>(query(h, i, nullptr, 0)) + 1, u'\0');
      // The capacity counts the terminating zero but the result doesn't: a 4-unit name gets a
      // buffer of 5 and is cut back to 4.
      name.resize(query(h, i, reinterpret_cast<LPWSTR>(name.data()), static_cast<UINT>(name.size())));
      names.push_back(std::move(name));
    }
  }
  if (finish) finish(h);
  return names;
}

// ---- Hooks ----

HookHandle HookSentMessages(CallHookRoutine routine, void* context) {
  // A null routine is refused, since an entry with neither pointer set would never be called.
  return routine ? AddHook(HookEntry{routine, nullptr, context}, false) : nullptr;
}

HookHandle HookMouseMessages(MouseHookRoutine routine, void* context) {
  return routine ? AddHook(HookEntry{nullptr, routine, context}, true) : nullptr;
}

// Drops the entry whose address is the handle; an unknown or null handle removes nothing. A system
// hook goes once no entry of its kind is left: of two mouse entries, removing the first keeps
// gMouseHook and removing the second releases it.
void Unhook(HookHandle hook) {
  auto& v = Hooks();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& h) { return h.get() == hook; }), v.end());
  const bool anyCall = std::any_of(v.begin(), v.end(), [](const auto& h) { return h->Call != nullptr; });
  const bool anyMouse = std::any_of(v.begin(), v.end(), [](const auto& h) { return h->Mouse != nullptr; });
  // Set back to null so that the next AddHook of this kind installs a fresh hook.
  if (!anyCall && gCallHook) UnhookWindowsHookEx(gCallHook), gCallHook = nullptr;
  if (!anyMouse && gMouseHook) UnhookWindowsHookEx(gMouseHook), gMouseHook = nullptr;
}

}  // namespace zelko::platform
