#pragma once
// The headless desktop's state and the helpers its window layer's files share (window.cpp,
// window_paint.cpp, input.cpp, monitors.cpp, touch.cpp). Nothing outside those files uses it.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/desktop.h"
#include "platform/headless/display_testing.h"
#include "platform/headless/gdi_section.h"
#include "platform/headless/window_testing.h"
#include "platform/window.h"

namespace zelko::platform::headless::world {

struct Class {
  uint32_t Style = 0;
  WindowProc Proc = nullptr;
  CursorHandle Cursor = nullptr;
};

struct WindowTimer {
  uint32_t PeriodMs;
  uint64_t DueUs;
};

struct Win {
  std::u16string ClassName;
  Class Cls;
  std::u16string Title;
  uint32_t Style = 0, ExStyle = 0;
  Win* Parent = nullptr;
  Win* Owner = nullptr;
  std::vector<Win*> Children;  // topmost first
  Rect Frame;                  // parent's client coordinates; screen for top-level windows
  Rect Client;                 // client area in window coordinates
  void* Context = nullptr;
  bool MessageOnly = false;
  bool Destroying = false;
  Region Update;  // client coordinates
  bool EraseDue = false;
  bool NcPaintDue = false;
  std::map<uintptr_t, WindowTimer> Timers;
  // Top-level windows only: the pixels of the whole window, 0xAARRGGBB top-down.
  std::vector<uint32_t> Pixels;
  uint8_t Opacity = 255;
  std::vector<uint32_t> LayeredPixels;  // per-pixel alpha contents; empty: use Pixels
  Rect Damage;                          // top-level windows: pixels changed since a display last took them
  bool TouchRegistered = false;
  uint32_t TouchFlags = 0;
  uint32_t TouchHitTesting = 0;
  std::map<uint32_t, GestureConfig> Gestures;      // by identifier; the system's defaults for the rest
  Point MinPosition{-1, -1}, MaxPosition{-1, -1};  // the placement's; this desktop never uses them
};

struct Cursor {
  int32_t Id = 0;  // IDC_ value of a system cursor, 0 for one made from pixels
  CursorImage Image;
};

struct InputEvent {
  enum Kind { Move, Button, Wheel, Key } What;
  Point Pos;
  MouseButton Btn = MouseButton::Left;
  bool Down = false;
  int32_t Delta = 0;
  bool Horizontal = false;  // a wheel that turns sideways
  uint32_t Vk = 0;
  uint32_t Time = 0;
  uintptr_t ExtraInfo = 0;
};

struct Queued {
  Win* Target;  // null: a thread message
  uint32_t Message;
  uintptr_t WParam;
  intptr_t LParam;
  uint32_t Time;
  Point Cursor;
  uintptr_t ExtraInfo = 0;  // input only
};

struct Hook {
  CallHookRoutine Call = nullptr;
  MouseHookRoutine Mouse = nullptr;
  void* Context = nullptr;
};

struct ClickMemory {
  Win* Window = nullptr;
  MouseButton Btn = MouseButton::Left;
  uint32_t Time = 0;
  Point Pos;
  bool Armed = false;
};

// A finger down on the touch screen: it stays with the window under its touch-down.
struct ActiveTouch {
  uint32_t Id = 0;
  WindowHandle Target = nullptr;
  Point Pos;
  bool Primary = false;  // the first finger down when none was: the system's mouse follows it
};

struct Tracking {
  Win* Window = nullptr;
  uint32_t Flags = 0;
  uint32_t HoverMs = 400;
  uint64_t HoverFromUs = 0;
  Point HoverPos;
};

// How many destroyed windows keep their handle values out of use.
inline constexpr size_t kRetiredWindows = 256;

struct Desktop {
  // Guards what other threads touch: the posted queue, the quit request and the live handles.
  std::recursive_mutex QueueLock;
  std::deque<Queued> Posted;
  std::optional<int32_t> QuitCode;
  std::set<Win*> Live;

  std::map<std::u16string, Class> Classes;
  std::vector<std::unique_ptr<Win>> Windows;
  std::deque<std::unique_ptr<Win>> Retired;  // destroyed and emptied, newest last
  std::vector<Win*> TopLevel;                // topmost first
  std::deque<InputEvent> Input;
  std::deque<Queued> Ready;  // input already turned into messages
  std::vector<headless::VirtualMonitor> Monitors = headless::DefaultMonitors();

  Point CursorPos;
  Win* Capture = nullptr;
  Win* Focus = nullptr;
  Win* Active = nullptr;
  bool ApplicationInactive = false;  // a press on no window of ours gave another program the activation
  CursorHandle CurrentCursor = nullptr;
  int32_t CursorCount = 0;
  std::optional<Rect> CursorClip;
  std::map<uint32_t, uint8_t> Keys;    // bit 0x80 down, bit 1 toggled (as the queue sees them)
  std::map<uint32_t, bool> AsyncKeys;  // down now
  bool ButtonsDown[5] = {false, false, false, false, false};
  ClickMemory LastClick;
  Tracking Track;
  Win* LastMouseWindow = nullptr;
  Win* UpdateLock = nullptr;  // the window tree whose painting is held back
  Win* CaretWindow = nullptr;
  int32_t CaretHidden = 0;  // hides not yet matched by a show
  uint32_t LastTime = 0;
  Point LastCursor;
  uintptr_t LastExtraInfo = 0;
  uintptr_t InputExtraInfo = 0;  // stamped on input as it is sent
  std::vector<std::unique_ptr<Hook>> Hooks;
  std::vector<std::unique_ptr<Cursor>> Cursors;
  headless::VirtualTouchHardware Touch;
  std::vector<ActiveTouch> Touches;  // in the order they went down
};

struct MouseMessage {
  Win* Target = nullptr;
  uint32_t Message = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
};

// The one desktop of the process; never destroyed.
Desktop& TheDesktop();
// A real display's screen, set while one shows the desktop: the default monitor's bounds.
std::optional<Rect>& DisplayBounds();
uint32_t NowMs();
// The window behind a handle; null for a handle of no live window.
Win* LiveWin(WindowHandle h);
Cursor* SystemCursorObject(uint32_t id);
Point ScreenOrigin(const Win* w);
Point ClientScreenOrigin(const Win* w);
Win* Root(Win* w);
bool Visible(const Win* w);
Region VisibleArea(Win* w, bool clientOnly);
intptr_t Send(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostLocked(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam, bool front = false);
void Post(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam, bool front = false);
void CalcClient(Win* w);
void ResizePixels(Win* w);
// Marks part of a window's top-level surface (surface coordinates) as changed.
void DamageSurface(Win* w, const Rect& area);
void InvalidateAll(Win* w, bool erase);
void InvalidateTree(Win* w, bool erase);
void InvalidateUncovered(Win* w, const Rect& oldFrame);
void DropReferences(Win* w);
void Unlink(Win* w);
void InsertTopLevel(Win* w, Win* after, bool bottom);
void Link(Win* w, Win* parent);
Win* ChildAt(Win* w, Point screen);
Win* WindowAt(Point screen);
uint32_t MouseKeyFlags();
uint32_t GenericKey(uint32_t vk);
void SetKey(std::map<uint32_t, uint8_t>& keys, uint32_t vk, bool down);
char16_t CharOfKey(uint32_t vk, bool shift);
uint32_t ButtonMessage(MouseButton b, bool down, bool dbl);
uintptr_t XButtonWord(MouseButton b);
uint32_t ButtonVk(MouseButton b);
void LeaveTracked(Win* now);
bool MessageFromInput(const InputEvent& e, MouseMessage& out);
void QueueInput(InputEvent e);
bool Matches(const Queued& q, Win* filter, uint32_t first, uint32_t last);
Win* PaintCandidate(Win* filter);
bool TimerCandidate(Win* filter, Win*& window, uintptr_t& id, bool consume);
bool HoverDue(bool consume);
bool AnythingWaiting();
MessageResult Retrieve(WindowMessage& m, Win* filter, uint32_t first, uint32_t last, bool remove, bool takeQuit);
void DestroyTree(Win* w);
intptr_t MessageOnlyProc(void* context, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
TGdiSection* MakeDC(Win* w, bool clientOnly);
std::map<intptr_t, std::vector<TouchInput>>& TouchHandles();
void PostTouch(Win* w, const std::vector<TouchInput>& contacts);
void EmulateMouse(const TouchContactInput& c);
std::map<intptr_t, GestureInfo>& GestureHandles();
GestureConfig DefaultGestureConfig(uint32_t id);
std::map<uintptr_t, std::vector<std::u16string>>& Drops();

}  // namespace zelko::platform::headless::world
