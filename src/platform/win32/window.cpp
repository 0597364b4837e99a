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

#include "platform/win32/wide_text.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {

static_assert(sizeof(Rect) == sizeof(RECT) && sizeof(Point) == sizeof(POINT), "Rect and Point are RECT and POINT");
static_assert(sizeof(WindowPos) == sizeof(WINDOWPOS) && offsetof(WindowPos, X) == offsetof(WINDOWPOS, x) &&
                  offsetof(WindowPos, Flags) == offsetof(WINDOWPOS, flags),
              "WindowPos is WINDOWPOS");

struct Binding {
  WindowProc Proc;
  void* Context;
};

std::map<std::u16string, WindowProc>& Classes() {
  static auto& classes = *new std::map<std::u16string, WindowProc>;
  return classes;
}

HWND Hwnd(WindowHandle w) { return static_cast<HWND>(w); }

// The binding of the window being created until its WM_NCCREATE adopts it; one that is never
// adopted (the creation failed before) is freed by its creator.
thread_local Binding* tPending = nullptr;

LRESULT CALLBACK Trampoline(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* b = reinterpret_cast<Binding*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!b && m == WM_NCCREATE) {
    b = static_cast<Binding*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    if (b == tPending) tPending = nullptr;
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
  }
  if (!b) return DefWindowProcW(h, m, w, l);
  const LRESULT r = b->Proc(b->Context, h, m, w, static_cast<intptr_t>(l));
  if (m == WM_NCDESTROY) {
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    delete b;
  }
  return r;
}

Binding* BindingOf(HWND h) {
  if (!IsWindow(h) || reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)) != Trampoline) return nullptr;
  return reinterpret_cast<Binding*>(GetWindowLongPtrW(h, GWLP_USERDATA));
}

Region FromHrgn(HRGN rgn) {
  Region out;
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  if (!size) return out;
  std::vector<uint8_t> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (!GetRegionData(rgn, size, data)) return out;
  const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
  std::vector<Rect> rects;
  for (DWORD i = 0; i < data->rdh.nCount; ++i) rects.push_back(Rect{r[i].left, r[i].top, r[i].right, r[i].bottom});
  return Region::FromRects(rects);
}

// A platform region only where the system asks for one.
HRGN ToHrgn(const Region& region) {
  const auto& rects = region.Rects();
  std::vector<uint8_t> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  const Rect b = region.Bounds();
  data->rdh.rcBound = RECT{b.Left, b.Top, b.Right, b.Bottom};
  std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
}

std::map<HDC, PAINTSTRUCT>& Paints() {
  static auto& paints = *new std::map<HDC, PAINTSTRUCT>;
  return paints;
}

template <typename F>
F Lookup(const char* module, const char* name) {
  HMODULE m = GetModuleHandleA(module);
  if (!m) m = LoadLibraryA(module);
  return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// ---- Thread hooks: one system hook per kind, our routines in a list behind it ----

struct HookEntry {
  CallHookRoutine Call = nullptr;
  MouseHookRoutine Mouse = nullptr;
  void* Context = nullptr;
};
std::vector<std::unique_ptr<HookEntry>>& Hooks() {
  static auto& hooks = *new std::vector<std::unique_ptr<HookEntry>>;
  return hooks;
}
HHOOK gCallHook = nullptr, gMouseHook = nullptr;

LRESULT CALLBACK OnCallWndProc(int code, WPARAM w, LPARAM l) {
  if (code == HC_ACTION) {
    const auto* s = reinterpret_cast<const CWPSTRUCT*>(l);
    for (auto& h : Hooks())
      if (h->Call) h->Call(h->Context, s->hwnd, s->message, s->wParam, s->lParam);
  }
  return CallNextHookEx(gCallHook, code, w, l);
}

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

HookHandle AddHook(HookEntry entry, bool mouse) {
  HHOOK& hook = mouse ? gMouseHook : gCallHook;
  if (!hook)
    hook = SetWindowsHookExW(mouse ? WH_MOUSE : WH_CALLWNDPROC, mouse ? OnMouse : OnCallWndProc, nullptr,
                             GetCurrentThreadId());
  if (!hook) return nullptr;
  Hooks().push_back(std::make_unique<HookEntry>(entry));
  return Hooks().back().get();
}

bool SendInputs(INPUT* inputs, UINT count) { return SendInput(count, inputs, sizeof(INPUT)) == count; }

}  // namespace

// ---- Classes ----

// Classes belong to the module holding this code, not to the host's executable: a plug-in's
// classes never meet the host's, and Windows keeps a library's classes after it unloads, so
// they are unregistered when this code goes (a later copy of it replaces what was left).
HINSTANCE OwnInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Trampoline), &module);
  return module;
}

struct ClassesAtUnload {
  ~ClassesAtUnload() {
    for (const auto& c : Classes()) UnregisterClassW(Wide(c.first), OwnInstance());
  }
} gClassesAtUnload;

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
  Classes()[c.Name] = c.Proc;
  return true;
}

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

// ---- Painting ----

bool InvalidateWindowRect(WindowHandle window, const Rect* rect, bool erase) {
  return InvalidateRect(Hwnd(window), reinterpret_cast<const RECT*>(rect), erase) != 0;
}

bool InvalidateWindowRegion(WindowHandle window, const Region& region, bool erase) {
  HRGN rgn = ToHrgn(region);
  const bool ok = rgn && InvalidateRgn(Hwnd(window), rgn, erase);
  if (rgn) DeleteObject(rgn);
  return ok;
}

bool ValidateWindowRect(WindowHandle window, const Rect* rect) {
  return ValidateRect(Hwnd(window), reinterpret_cast<const RECT*>(rect)) != 0;
}

Region WindowUpdateRegion(WindowHandle window) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  Region r;
  if (GetUpdateRgn(Hwnd(window), rgn, FALSE) > NULLREGION) r = FromHrgn(rgn);
  DeleteObject(rgn);
  return r;
}

bool UpdateWindowNow(WindowHandle window) { return UpdateWindow(Hwnd(window)) != 0; }

namespace {
// The system keeps no query for it; this process's own lock is all that is asked about.
HWND gUpdateLock = nullptr;

// The system keeps the lock of a window that is gone; it is given up here.
void DropStaleUpdateLock() {
  if (gUpdateLock && !IsWindow(gUpdateLock)) {
    LockWindowUpdate(nullptr);
    gUpdateLock = nullptr;
  }
}
}  // namespace

bool LockWindowUpdates(WindowHandle window) {
  DropStaleUpdateLock();
  if (!window && !gUpdateLock) return false;
  if (!LockWindowUpdate(Hwnd(window))) return false;
  // As on the headless desktop, the tree that was held back paints whole again.
  if (!window) RedrawWindow(gUpdateLock, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  gUpdateLock = Hwnd(window);
  return true;
}

WindowHandle WindowUpdateLock() {
  DropStaleUpdateLock();
  return gUpdateLock;
}

bool ScrollWindowArea(WindowHandle window, int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip) {
  return ScrollWindowEx(Hwnd(window), dx, dy, reinterpret_cast<const RECT*>(scroll),
                        reinterpret_cast<const RECT*>(clip), nullptr, nullptr, SW_INVALIDATE) != ERROR;
}

DeviceContext BeginWindowPaint(WindowHandle window, PaintInfo& info) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(Hwnd(window), &ps);
  if (!dc) return nullptr;
  info.Area = Rect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
  info.Erase = ps.fErase != 0;
  Paints()[dc] = ps;
  return dc;
}

void EndWindowPaint(WindowHandle window, DeviceContext dc) {
  auto it = Paints().find(static_cast<HDC>(dc));
  if (it == Paints().end()) return;
  EndPaint(Hwnd(window), &it->second);
  Paints().erase(it);
}

DeviceContext ClientDC(WindowHandle window) { return GetDC(Hwnd(window)); }
DeviceContext WholeWindowDC(WindowHandle window) { return GetWindowDC(Hwnd(window)); }
void ReleaseWindowDC(WindowHandle window, DeviceContext dc) { ReleaseDC(Hwnd(window), static_cast<HDC>(dc)); }

Rect DCClipBox(DeviceContext dc) {
  RECT r{};
  if (GetClipBox(static_cast<HDC>(dc), &r) == ERROR) return {};
  return {r.left, r.top, r.right, r.bottom};
}

Region DCClipRegion(DeviceContext dc) {
  HDC h = static_cast<HDC>(dc);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  Region r;
  // The system region is in screen coordinates; the device context's origin brings it home.
  if (GetRandomRgn(h, rgn, SYSRGN) == 1) {
    POINT origin{};
    GetDCOrgEx(h, &origin);
    r = FromHrgn(rgn);
    r.Offset(-origin.x, -origin.y);
    if (GetClipRgn(h, rgn) == 1) r.Intersect(FromHrgn(rgn));
  }
  DeleteObject(rgn);
  return r;
}

bool SetDCClip(DeviceContext dc, const Region* clip) {
  if (!clip) return SelectClipRgn(static_cast<HDC>(dc), nullptr) != ERROR;
  HRGN rgn = ToHrgn(*clip);
  if (!rgn) return false;
  const bool ok = SelectClipRgn(static_cast<HDC>(dc), rgn) != ERROR;
  DeleteObject(rgn);
  return ok;
}

bool FillDCRect(DeviceContext dc, const Rect& rect, uint32_t colorRef) {
  HBRUSH brush = CreateSolidBrush(colorRef);
  if (!brush) return false;
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  const bool ok = FillRect(static_cast<HDC>(dc), &r, brush) != 0;
  DeleteObject(brush);
  return ok;
}

bool NcPaintRegion(uintptr_t wParam, Region& region) {
  if (wParam <= 1) return false;
  region = FromHrgn(reinterpret_cast<HRGN>(wParam));
  return true;
}

bool SetWindowOpacity(WindowHandle window, uint8_t opacity) {
  return SetLayeredWindowAttributes(Hwnd(window), 0, opacity, LWA_ALPHA) != 0;
}

bool UpdateLayeredFromDC(WindowHandle window, Point screenPosition, int32_t width, int32_t height, DeviceContext source,
                         uint8_t opacity) {
  POINT pos{screenPosition.X, screenPosition.Y}, origin{0, 0};
  SIZE size{width, height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
  return UpdateLayeredWindow(Hwnd(window), nullptr, &pos, &size, static_cast<HDC>(source), &origin, 0, &blend,
                             ULW_ALPHA) != 0;
}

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

bool TranslateWindowMessage(const WindowMessage& message) {
  const MSG m = ToMsg(message);
  return TranslateMessage(&m) != 0;
}

intptr_t DispatchWindowMessage(const WindowMessage& message) {
  const MSG m = ToMsg(message);
  return DispatchMessageW(&m);
}

bool WaitForMessage() { return WaitMessage() != 0; }
uint32_t LastMessageTime() { return static_cast<uint32_t>(GetMessageTime()); }
uintptr_t LastMessageExtraInfo() { return static_cast<uintptr_t>(GetMessageExtraInfo()); }
Point LastMessageCursor() {
  const DWORD p = GetMessagePos();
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

// ---- Cursor ----

CursorHandle SystemCursor(uint32_t id) { return LoadCursorW(nullptr, MAKEINTRESOURCEW(id)); }

CursorHandle CreateCursorFromPixels(int32_t width, int32_t height, int32_t hotX, int32_t hotY, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof(h);
  h.bV5Width = width;
  h.bV5Height = -height;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  std::memcpy(bits, pixels, static_cast<size_t>(width) * height * 4);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  ICONINFO info{FALSE, static_cast<DWORD>(hotX), static_cast<DWORD>(hotY), mask, color};
  HCURSOR cursor = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  return cursor;
}

void DestroyCursorHandle(CursorHandle cursor) {
  if (cursor) DestroyCursor(static_cast<HCURSOR>(cursor));
}

bool ReadCursorImage(CursorHandle cursor, CursorImage& image) {
  ICONINFO info{};
  if (!cursor || !GetIconInfo(static_cast<HICON>(cursor), &info)) return false;
  bool ok = false;
  BITMAP bm{};
  if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC screen = GetDC(nullptr);
    ok = GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS) ==
         bm.bmHeight;
    ReleaseDC(nullptr, screen);
    if (ok)
      image = {bm.bmWidth, bm.bmHeight, static_cast<int32_t>(info.xHotspot), static_cast<int32_t>(info.yHotspot),
               std::move(pixels)};
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return ok;
}

CursorHandle SetCursorShape(CursorHandle cursor) { return SetCursor(static_cast<HCURSOR>(cursor)); }
CursorHandle CursorShape() { return GetCursor(); }
int32_t ShowCursorCount(bool show) { return ShowCursor(show); }

bool CreateWindowCaret(WindowHandle window, int32_t width, int32_t height) {
  return CreateCaret(Hwnd(window), nullptr, width, height) != 0;
}
bool DestroyWindowCaret() { return DestroyCaret() != 0; }
bool HideWindowCaret() { return HideCaret(nullptr) != 0; }
bool ShowWindowCaret() { return ShowCaret(nullptr) != 0; }

bool CursorPosition(Point& screen) {
  POINT p{};
  if (!GetCursorPos(&p)) return false;
  screen = {p.x, p.y};
  return true;
}

bool SetCursorPosition(Point screen) { return SetCursorPos(screen.X, screen.Y) != 0; }

bool LogicalToPhysical(WindowHandle window, Point& p) {
  using Fn = BOOL(WINAPI*)(HWND, POINT*);
  static const Fn fn = Lookup<Fn>("user32.dll", "LogicalToPhysicalPoint");
  if (!fn) return IsWindow(Hwnd(window)) != 0;
  POINT q{p.X, p.Y};
  if (!fn(Hwnd(window), &q)) return false;
  p = {q.x, q.y};
  return true;
}

bool PhysicalToLogical(WindowHandle window, Point& p) {
  using Fn = BOOL(WINAPI*)(HWND, POINT*);
  static const Fn fn = Lookup<Fn>("user32.dll", "PhysicalToLogicalPoint");
  if (!fn) return IsWindow(Hwnd(window)) != 0;
  POINT q{p.X, p.Y};
  if (!fn(Hwnd(window), &q)) return false;
  p = {q.x, q.y};
  return true;
}

bool ClipCursorTo(const Rect* screen) { return ClipCursor(reinterpret_cast<const RECT*>(screen)) != 0; }

bool CursorClip(Rect& screen) {
  RECT r{};
  if (!GetClipCursor(&r)) return false;
  screen = {r.left, r.top, r.right, r.bottom};
  return true;
}

// ---- Keyboard ----

int16_t KeyState(uint32_t virtualKey) { return GetKeyState(static_cast<int>(virtualKey)); }
int16_t AsyncKeyState(uint32_t virtualKey) { return GetAsyncKeyState(static_cast<int>(virtualKey)); }

// ---- Synthesised input ----

bool SendMouseMove(Point screen) { return SetCursorPos(screen.X, screen.Y) != 0; }

bool SendMouseButton(MouseButton button, bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  switch (button) {
    case MouseButton::Left:
      in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
      break;
    case MouseButton::Right:
      in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
      break;
    case MouseButton::Middle:
      in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
      break;
    case MouseButton::X1:
    case MouseButton::X2:
      in.mi.dwFlags = down ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_XUP;
      in.mi.mouseData = button == MouseButton::X1 ? XBUTTON1 : XBUTTON2;
      break;
  }
  return SendInputs(&in, 1);
}

bool SendMouseWheel(int32_t delta) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  in.mi.mouseData = static_cast<DWORD>(delta);
  return SendInputs(&in, 1);
}

bool SendKey(uint32_t virtualKey, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(virtualKey);
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  return SendInputs(&in, 1);
}

// ---- Monitors ----

namespace {
BOOL CALLBACK CollectMonitor(HMONITOR m, HDC, LPRECT, LPARAM p) {
  auto& list = *reinterpret_cast<std::vector<MonitorHandle>*>(p);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(m, &info) && (info.dwFlags & MONITORINFOF_PRIMARY))
    list.insert(list.begin(), m);
  else
    list.push_back(m);
  return TRUE;
}
}  // namespace

std::vector<MonitorHandle> Monitors() {
  std::vector<MonitorHandle> v;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&v));
  return v;
}

MonitorHandle MonitorAtPoint(Point screen, uint32_t flags) {
  return MonitorFromPoint(POINT{screen.X, screen.Y}, flags);
}
MonitorHandle MonitorOfWindow(WindowHandle window, uint32_t flags) { return MonitorFromWindow(Hwnd(window), flags); }

bool ReadMonitorInfo(MonitorHandle monitor, MonitorInfo& info) {
  MONITORINFO m{};
  m.cbSize = sizeof(m);
  if (!monitor || !GetMonitorInfoW(static_cast<HMONITOR>(monitor), &m)) return false;
  info = MonitorInfo{};
  info.Bounds = {m.rcMonitor.left, m.rcMonitor.top, m.rcMonitor.right, m.rcMonitor.bottom};
  info.WorkArea = {m.rcWork.left, m.rcWork.top, m.rcWork.right, m.rcWork.bottom};
  info.Primary = (m.dwFlags & MONITORINFOF_PRIMARY) != 0;
  // Densities from the shell's per-monitor query (shcore), else the screen's device context.
  using Fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const Fn dpi = Lookup<Fn>("shcore.dll", "GetDpiForMonitor");
  UINT x = 0, y = 0;
  if (dpi && dpi(static_cast<HMONITOR>(monitor), 0, &x, &y) == S_OK) {
    info.DpiX = x, info.DpiY = y;
  } else {
    HDC screen = GetDC(nullptr);
    info.DpiX = static_cast<uint32_t>(GetDeviceCaps(screen, LOGPIXELSX));
    info.DpiY = static_cast<uint32_t>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
  }
  if (dpi && dpi(static_cast<HMONITOR>(monitor), 2, &x, &y) == S_OK) info.RawDpiX = x, info.RawDpiY = y;
  return true;
}

Rect PrimaryWorkArea() {
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right, r.bottom};
}

int32_t SystemMetric(int32_t index) { return GetSystemMetrics(index); }

// ---- Touch, looked up by name ----

namespace {
struct TouchFunctions {
  BOOL(WINAPI* Read)(HANDLE, UINT, void*, int) = nullptr;
  BOOL(WINAPI* Close)(HANDLE) = nullptr;
  BOOL(WINAPI* Register)(HWND, ULONG) = nullptr;
  BOOL(WINAPI* Unregister)(HWND) = nullptr;
  BOOL(WINAPI* Query)(HWND, ULONG*) = nullptr;
  bool All() const { return Read && Close && Register && Unregister && Query; }
};
const TouchFunctions& Touch() {
  static const TouchFunctions t = [] {
    TouchFunctions f;
    f.Read = Lookup<decltype(f.Read)>("user32.dll", "GetTouchInputInfo");
    f.Close = Lookup<decltype(f.Close)>("user32.dll", "CloseTouchInputHandle");
    f.Register = Lookup<decltype(f.Register)>("user32.dll", "RegisterTouchWindow");
    f.Unregister = Lookup<decltype(f.Unregister)>("user32.dll", "UnregisterTouchWindow");
    f.Query = Lookup<decltype(f.Query)>("user32.dll", "IsTouchWindow");
    return f;
  }();
  return t;
}
static_assert(sizeof(TouchInput) == sizeof(TOUCHINPUT), "TouchInput is TOUCHINPUT");
}  // namespace

bool TouchFunctionsPresent() { return Touch().All(); }
bool RegisterTouch(WindowHandle window, uint32_t flags) {
  return Touch().All() && Touch().Register(Hwnd(window), flags);
}
bool UnregisterTouch(WindowHandle window) { return Touch().All() && Touch().Unregister(Hwnd(window)); }

bool IsTouchRegistered(WindowHandle window, uint32_t* flags) {
  ULONG f = 0;
  if (!Touch().All() || !Touch().Query(Hwnd(window), &f)) return false;
  if (flags) *flags = f;
  return true;
}

bool ReadTouchInputs(intptr_t touchHandle, uint32_t count, TouchInput* inputs) {
  return Touch().All() &&
         Touch().Read(reinterpret_cast<HANDLE>(touchHandle), count, inputs, static_cast<int>(sizeof(TouchInput)));
}

bool CloseTouchHandle(intptr_t touchHandle) {
  return Touch().All() && Touch().Close(reinterpret_cast<HANDLE>(touchHandle));
}

// ---- Touch injection, looked up by name ----

namespace {
constexpr UINT32 kInjectedFingers = 10;

struct TouchInjection {
  BOOL(WINAPI* Initialize)(UINT32, DWORD) = nullptr;
  BOOL(WINAPI* Inject)(UINT32, const POINTER_TOUCH_INFO*) = nullptr;
  bool Ready = false;  // initialised once, for kInjectedFingers fingers
};
TouchInjection& Injection() {
  static TouchInjection t = [] {
    TouchInjection f;
    f.Initialize = Lookup<decltype(f.Initialize)>("user32.dll", "InitializeTouchInjection");
    f.Inject = Lookup<decltype(f.Inject)>("user32.dll", "InjectTouchInput");
    f.Ready = f.Initialize && f.Inject && f.Initialize(kInjectedFingers, TOUCH_FEEDBACK_DEFAULT);
    return f;
  }();
  return t;
}

// A finger down: the platform's pointer number (0 .. kInjectedFingers - 1) and where it is.
struct InjectedFinger {
  uint32_t Id = 0;
  UINT32 Pointer = 0;
  POINT At{};
};
std::vector<InjectedFinger>& InjectedFingers() {
  static std::vector<InjectedFinger> fingers;
  return fingers;
}
}  // namespace

bool TouchInjectionPresent() { return Injection().Ready; }

bool SendTouchContacts(const std::vector<TouchContactInput>& contacts) {
  if (!Injection().Ready || contacts.empty()) return false;
  std::vector<InjectedFinger> fingers = InjectedFingers();
  auto find = [&](uint32_t id) {
    return std::find_if(fingers.begin(), fingers.end(), [&](const InjectedFinger& f) { return f.Id == id; });
  };
  std::vector<std::pair<uint32_t, POINTER_FLAGS>> changed;
  for (const TouchContactInput& c : contacts) {
    for (const auto& seen : changed)
      if (seen.first == c.Id) return false;
    auto f = find(c.Id);
    if ((c.Action == TouchAction::Down) == (f != fingers.end())) return false;
    if (c.Action == TouchAction::Down) {
      UINT32 pointer = 0;
      while (std::any_of(fingers.begin(), fingers.end(), [&](const InjectedFinger& g) { return g.Pointer == pointer; }))
        ++pointer;
      if (pointer >= kInjectedFingers) return false;
      fingers.push_back({c.Id, pointer, {c.Screen.X, c.Screen.Y}});
    } else {
      f->At = {c.Screen.X, c.Screen.Y};
    }
    const POINTER_FLAGS flags =
        c.Action == TouchAction::Down   ? POINTER_FLAG_DOWN | POINTER_FLAG_INRANGE | POINTER_FLAG_INCONTACT
        : c.Action == TouchAction::Move ? POINTER_FLAG_UPDATE | POINTER_FLAG_INRANGE | POINTER_FLAG_INCONTACT
                                        : POINTER_FLAG_UP;
    changed.emplace_back(c.Id, flags);
  }
  // Every frame carries every finger that is down; the unchanged ones as updates.
  std::vector<POINTER_TOUCH_INFO> frame;
  for (const InjectedFinger& f : fingers) {
    POINTER_TOUCH_INFO t{};
    t.pointerInfo.pointerType = PT_TOUCH;
    t.pointerInfo.pointerId = f.Pointer;
    t.pointerInfo.ptPixelLocation = f.At;
    t.pointerInfo.pointerFlags = POINTER_FLAG_UPDATE | POINTER_FLAG_INRANGE | POINTER_FLAG_INCONTACT;
    for (const auto& c : changed)
      if (c.first == f.Id) t.pointerInfo.pointerFlags = c.second;
    t.touchFlags = TOUCH_FLAG_NONE;
    t.touchMask = TOUCH_MASK_NONE;
    frame.push_back(t);
  }
  if (!Injection().Inject(static_cast<UINT32>(frame.size()), frame.data())) return false;
  for (const TouchContactInput& c : contacts)
    if (c.Action == TouchAction::Up) fingers.erase(find(c.Id));
  InjectedFingers() = fingers;
  return true;
}

// ---- Touch hit testing, looked up by name ----

namespace {
static_assert(sizeof(TouchHitTestInput) == sizeof(TOUCH_HIT_TESTING_INPUT),
              "TouchHitTestInput is TOUCH_HIT_TESTING_INPUT");
static_assert(offsetof(TouchHitTestInput, NonOccludedBoundingBox) ==
              offsetof(TOUCH_HIT_TESTING_INPUT, nonOccludedBoundingBox));
static_assert(offsetof(TouchHitTestInput, Orientation) == offsetof(TOUCH_HIT_TESTING_INPUT, orientation));
static_assert(sizeof(ProximityEvaluation) == sizeof(TOUCH_HIT_TESTING_PROXIMITY_EVALUATION));
static_assert(offsetof(ProximityEvaluation, Adjusted) ==
              offsetof(TOUCH_HIT_TESTING_PROXIMITY_EVALUATION, adjustedPoint));
}  // namespace

bool RegisterTouchHitTesting(WindowHandle window, uint32_t value) {
  using Fn = BOOL(WINAPI*)(HWND, ULONG);
  static const Fn fn = Lookup<Fn>("user32.dll", "RegisterTouchHitTestingWindow");
  return fn && fn(Hwnd(window), value);
}

bool EvaluateProximity(const Rect& target, const TouchHitTestInput& input, ProximityEvaluation& result) {
  using Fn = BOOL(WINAPI*)(const RECT*, const TOUCH_HIT_TESTING_INPUT*, TOUCH_HIT_TESTING_PROXIMITY_EVALUATION*);
  static const Fn fn = Lookup<Fn>("user32.dll", "EvaluateProximityToRect");
  const RECT r{target.Left, target.Top, target.Right, target.Bottom};
  return fn && fn(&r, reinterpret_cast<const TOUCH_HIT_TESTING_INPUT*>(&input),
                  reinterpret_cast<TOUCH_HIT_TESTING_PROXIMITY_EVALUATION*>(&result));
}

intptr_t PackProximityEvaluation(const TouchHitTestInput& input, const ProximityEvaluation& evaluation) {
  using Fn = LRESULT(WINAPI*)(const TOUCH_HIT_TESTING_INPUT*, const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION*);
  static const Fn fn = Lookup<Fn>("user32.dll", "PackTouchHitTestingProximityEvaluation");
  if (!fn) return 0;
  return fn(reinterpret_cast<const TOUCH_HIT_TESTING_INPUT*>(&input),
            reinterpret_cast<const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION*>(&evaluation));
}

// ---- Gestures, looked up by name ----

namespace {
static_assert(sizeof(GestureNotify) == sizeof(GESTURENOTIFYSTRUCT), "GestureNotify is GESTURENOTIFYSTRUCT");
static_assert(offsetof(GestureNotify, Target) == offsetof(GESTURENOTIFYSTRUCT, hwndTarget));
static_assert(offsetof(GestureNotify, X) == offsetof(GESTURENOTIFYSTRUCT, ptsLocation));
static_assert(offsetof(GestureNotify, InstanceId) == offsetof(GESTURENOTIFYSTRUCT, dwInstanceID));
static_assert(sizeof(GestureConfig) == sizeof(GESTURECONFIG), "GestureConfig is GESTURECONFIG");
}  // namespace

bool ReadGestureInfo(intptr_t gestureHandle, GestureInfo& info) {
  using Fn = BOOL(WINAPI*)(HGESTUREINFO, PGESTUREINFO);
  static const Fn fn = Lookup<Fn>("user32.dll", "GetGestureInfo");
  GESTUREINFO gi{};
  gi.cbSize = sizeof gi;
  if (!fn || !fn(reinterpret_cast<HGESTUREINFO>(gestureHandle), &gi)) return false;
  info.Flags = gi.dwFlags;
  info.Id = gi.dwID;
  info.Target = gi.hwndTarget;
  info.Location = {gi.ptsLocation.x, gi.ptsLocation.y};
  info.InstanceId = gi.dwInstanceID;
  info.SequenceId = gi.dwSequenceID;
  info.Arguments = gi.ullArguments;
  return true;
}

bool CloseGestureInfo(intptr_t gestureHandle) {
  using Fn = BOOL(WINAPI*)(HGESTUREINFO);
  static const Fn fn = Lookup<Fn>("user32.dll", "CloseGestureInfoHandle");
  return fn && fn(reinterpret_cast<HGESTUREINFO>(gestureHandle));
}

bool ConfigureGestures(WindowHandle window, const std::vector<GestureConfig>& configs) {
  using Fn = BOOL(WINAPI*)(HWND, DWORD, UINT, PGESTURECONFIG, UINT);
  static const Fn fn = Lookup<Fn>("user32.dll", "SetGestureConfig");
  if (!fn || configs.empty()) return false;
  std::vector<GESTURECONFIG> c;
  for (const GestureConfig& g : configs) c.push_back({g.Id, g.Want, g.Block});
  return fn(Hwnd(window), 0, static_cast<UINT>(c.size()), c.data(), sizeof(GESTURECONFIG));
}

// ---- Dropped files, from shell32 looked up by name (loaded only when a window wants drops) ----

bool AcceptDroppedFiles(WindowHandle window, bool accept) {
  using Fn = void(WINAPI*)(HWND, BOOL);
  static const Fn fn = Lookup<Fn>("shell32.dll", "DragAcceptFiles");
  if (!fn || !IsWindow(Hwnd(window))) return false;
  fn(Hwnd(window), accept);
  return true;
}

std::vector<std::u16string> ReadDroppedFiles(uintptr_t drop) {
  using QueryFn = UINT(WINAPI*)(HANDLE, UINT, LPWSTR, UINT);
  using FinishFn = void(WINAPI*)(HANDLE);
  static const QueryFn query = Lookup<QueryFn>("shell32.dll", "DragQueryFileW");
  static const FinishFn finish = Lookup<FinishFn>("shell32.dll", "DragFinish");
  std::vector<std::u16string> names;
  const auto h = reinterpret_cast<HANDLE>(drop);
  if (!h) return names;
  if (query) {
    const UINT count = query(h, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The length leaves out the terminating zero the copy writes.
      std::u16string name(static_cast<size_t>(query(h, i, nullptr, 0)) + 1, u'\0');
      name.resize(query(h, i, reinterpret_cast<LPWSTR>(name.data()), static_cast<UINT>(name.size())));
      names.push_back(std::move(name));
    }
  }
  if (finish) finish(h);
  return names;
}

// ---- Hooks ----

HookHandle HookSentMessages(CallHookRoutine routine, void* context) {
  return routine ? AddHook(HookEntry{routine, nullptr, context}, false) : nullptr;
}

HookHandle HookMouseMessages(MouseHookRoutine routine, void* context) {
  return routine ? AddHook(HookEntry{nullptr, routine, context}, true) : nullptr;
}

void Unhook(HookHandle hook) {
  auto& v = Hooks();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& h) { return h.get() == hook; }), v.end());
  const bool anyCall = std::any_of(v.begin(), v.end(), [](const auto& h) { return h->Call != nullptr; });
  const bool anyMouse = std::any_of(v.begin(), v.end(), [](const auto& h) { return h->Mouse != nullptr; });
  if (!anyCall && gCallHook) UnhookWindowsHookEx(gCallHook), gCallHook = nullptr;
  if (!anyMouse && gMouseHook) UnhookWindowsHookEx(gMouseHook), gMouseHook = nullptr;
}

}  // namespace zelko::platform
