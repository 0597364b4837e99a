#include "controls/quick_cursors.h"

#include <algorithm>

#include "base/os/modules.h"
#include "controls/quick_controls.h"
#include "platform/messages.h"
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

bool DrawQuickCursor(graphics::TDIB& target, char16_t glyph, const TQuickCursorSize& size, graphics::TQuickFont& font) {
  target.Recreate(size.Width, size.Height, 32, true);
  target.ResetClip();
  font.SetHeight(static_cast<float>(size.GlyphHeight));
  const std::u16string text(1, glyph);
  constexpr uint32_t kCentred = 2 | (2 << 3);
  // The shadow keeps a light glyph visible on light backgrounds.
  const int shadow = std::max(1, size.GlyphHeight / 16);
  font.DrawTextAt(target, text, 128, 0x000000, kCentred, size.Height / 2 + shadow, size.Width / 2 + shadow);
  font.DrawTextAt(target, text, 256, 0xFFFFFF, kCentred, size.Height / 2, size.Width / 2);
  for (int y = 0; y < size.Height; ++y)
    for (int x = 0; x < size.Width; ++x)
      if (target.Pixel32(x, y) >> 24) return true;
  return false;
}

platform::CursorHandle CreateQuickCursor(char16_t glyph, int ppi, int hotX256, int hotY256) {
  CheckSharedTools();
  const TQuickCursorSize size = QuickCursorSize(platform::SystemMetric(platform::SM_CXCURSOR),
                                                platform::SystemMetric(platform::SM_CYCURSOR), ppi);
  graphics::TDIB image;
  graphics::TQuickFont font;
  font.SetName(u"OBCursors.obfont");
  if (!DrawQuickCursor(image, glyph, size, font)) return platform::SystemCursor(platform::IDC_ARROW);
  const int hotX = std::clamp(size.Width * hotX256 / 256, 0, size.Width - 1);
  const int hotY = std::clamp(size.Height * hotY256 / 256, 0, size.Height - 1);
  // 32-bit rows of a surface are packed: one row after the other, width words each.
  return platform::CreateCursorFromPixels(size.Width, size.Height, hotX, hotY,
                                          reinterpret_cast<const uint32_t*>(image.ScanLine(0)));
}

void SetQuickCursor(vcl::TControl* control, vcl::TCursor cursor) {
  control->SetCursor(cursor);
  TControl* holder = CapturedControl();
  if (holder && holder != control) return;
  // Only where the mouse is over the control: elsewhere its cursor is not the one shown.
  const vcl::TPoint at = control->ScreenToClient(vcl::window_calls::CursorPos());
  if (holder == control || control->GetClientRect().Contains(at)) vcl::window_calls::SetCursorShape(cursor);
}

}  // namespace zelko::controls
