#include "controls/quick_cursors.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/os/module_end.h"
#include "base/os/modules.h"
#include "controls/quick_controls.h"
#include "graphics/primitives.h"
#include "platform/messages.h"
#include "vcl/screen.h"
#include "vcl/window_calls.h"

namespace zelko::controls {
namespace {

// Looks for the shared tools module once and says so when it is missing. Its cursor export
// has no contract in this system, so even when present the library draws its own.
void CheckSharedTools() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  platform::ModuleHandle tools = platform::FindLoadedModule(platform::LibraryFileName(u"OBTools"));
  if (!tools) tools = platform::LoadModule(platform::LibraryFileName(u"OBTools"));
  if (!tools || !platform::ModuleSymbol(tools, "CreateCursorFromFont"))
    platform::DebugOutput(u"Warning: shared cursor library could not be loaded.");
}

struct TStroke {
  float X1, Y1, X2, Y2;
};
// The increment glyph pointing up, in units of half the glyph height around the middle: an
// arrow whose tail ends in a bar, so it reads as "step this way" and never as a resize.
constexpr TStroke kIncrementGlyph[] = {
    {0, 0.8f, 0, -0.75f},       // stem
    {0, -0.8f, -0.5f, -0.3f},   // head
    {0, -0.8f, 0.5f, -0.3f},    //
    {-0.4f, 0.8f, 0.4f, 0.8f},  // tail bar
};

// Which way each cursor's arrow points, as the turn of the upward glyph.
bool GlyphTurn(vcl::TCursor cursor, int& quarterTurns) {
  switch (cursor) {
    case crIncVertIncrease:
      quarterTurns = 0;
      return true;
    case crIncHorzIncrease:
      quarterTurns = 1;
      return true;
    case crIncVertDecrease:
      quarterTurns = 2;
      return true;
    case crIncHorzDecrease:
      quarterTurns = 3;
      return true;
    default:
      return false;
  }
}

// Clockwise quarter turns of a glyph point (y grows downwards).
void Turn(float& x, float& y, int quarterTurns) {
  for (int i = 0; i < quarterTurns; ++i) {
    const float t = x;
    x = -y;
    y = t;
  }
}

struct TLoadedCursors {
  std::vector<std::pair<vcl::TCursor, platform::CursorHandle>> Handles;
};
TLoadedCursors& Loaded() {
  // Never destroyed at process exit: the module's end frees the cursors after other statics may
  // be gone. An unload frees the table.
  static TLoadedCursors& loaded = platform::KeepToModuleUnload(new TLoadedCursors);
  return loaded;
}

}  // namespace

TQuickCursorSize QuickCursorSize(int systemWidth, int systemHeight, int ppi) {
  TQuickCursorSize s;
  if (ppi >= 96) {
    s.Width = s.Height = 32 * ppi / 96;
  } else {
    s.Width = systemWidth > 0 ? systemWidth : 32;
    s.Height = systemHeight > 0 ? systemHeight : 32;
  }
  s.GlyphHeight = std::clamp(std::min(s.Width, s.Height) / 2, 16, 64);
  return s;
}

bool DrawQuickCursor(graphics::TDIB& target, vcl::TCursor cursor, const TQuickCursorSize& size) {
  target.Recreate(size.Width, size.Height, 32, true);
  target.ResetClip();
  int turns = 0;
  if (!GlyphTurn(cursor, turns) || size.Width <= 0 || size.Height <= 0) return false;
  const float unit = size.GlyphHeight / 2.0f, cx = size.Width / 2.0f, cy = size.Height / 2.0f;
  const float line = std::max(1.0f, size.GlyphHeight / 14.0f);  // half the stroke width
  const float edge = std::max(1.0f, size.GlyphHeight / 16.0f);  // outline and shadow offset
  // A soft shadow, a dark outline and the light glyph: visible on any background.
  const struct {
    uint32_t Color;
    float HalfWidth, Offset, Opacity;
  } passes[] = {{0xFF000000, line + edge, edge, 0.45f}, {0xFF000000, line + edge, 0, 1}, {0xFFFFFFFF, line, 0, 1}};
  for (const auto& pass : passes)
    for (TStroke s : kIncrementGlyph) {
      Turn(s.X1, s.Y1, turns);
      Turn(s.X2, s.Y2, turns);
      graphics::LineAA(target, pass.Color, 0, cx + s.X1 * unit + pass.Offset, cy + s.Y1 * unit + pass.Offset,
                       cx + s.X2 * unit + pass.Offset, cy + s.Y2 * unit + pass.Offset, pass.HalfWidth, pass.Opacity);
    }
  return true;
}

platform::CursorHandle CreateQuickCursor(vcl::TCursor cursor, int ppi) {
  CheckSharedTools();
  const TQuickCursorSize size = QuickCursorSize(platform::SystemMetric(platform::SM_CXCURSOR),
                                                platform::SystemMetric(platform::SM_CYCURSOR), ppi);
  graphics::TDIB image;
  if (!DrawQuickCursor(image, cursor, size)) return nullptr;
  // 32-bit rows of a surface are packed: one row after the other, width words each.
  return platform::CreateCursorFromPixels(size.Width, size.Height, size.Width / 2, size.Height / 2,
                                          reinterpret_cast<const uint32_t*>(image.ScanLine(0)));
}

void LoadQuickCursors(int ppi) {
  TLoadedCursors& loaded = Loaded();
  auto old = std::move(loaded.Handles);
  loaded.Handles.clear();
  const platform::CursorHandle shown = platform::CursorShape();
  for (vcl::TCursor number : kQuickCursors) {
    platform::CursorHandle made = CreateQuickCursor(number, ppi);
    if (!made) continue;
    loaded.Handles.emplace_back(number, made);
    vcl::Screen().SetCursors(number, made);
    // The cursor on show takes its new image before the old one goes.
    for (const auto& [oldNumber, oldHandle] : old)
      if (oldNumber == number && oldHandle == shown) platform::SetCursorShape(made);
  }
  for (const auto& [number, handle] : old) {
    if (vcl::Screen().Cursors(number) == handle) vcl::Screen().SetCursors(number, nullptr);
    if (platform::CursorShape() == handle) vcl::window_calls::SetCursorShape(vcl::crArrow);
    platform::DestroyCursorHandle(handle);
  }
}

void FreeQuickCursors() {
  TLoadedCursors& loaded = Loaded();
  for (const auto& [number, handle] : loaded.Handles) {
    if (vcl::Screen().Cursors(number) == handle) vcl::Screen().SetCursors(number, nullptr);
    if (platform::CursorShape() == handle) vcl::window_calls::SetCursorShape(vcl::crArrow);
    platform::DestroyCursorHandle(handle);
  }
  loaded.Handles.clear();
}

bool QuickCursorsLoaded() { return !Loaded().Handles.empty(); }

void SetQuickCursor(vcl::TControl* control, vcl::TCursor cursor) {
  control->SetCursor(cursor);
  TControl* holder = CapturedControl();
  if (holder && holder != control) return;
  // Only where the mouse is over the control: elsewhere its cursor is not the one shown.
  const vcl::TPoint at = control->ScreenToClient(vcl::window_calls::CursorPos());
  if (holder == control || control->GetClientRect().Contains(at)) vcl::window_calls::SetCursorShape(cursor);
}

}  // namespace zelko::controls
