/*
 * Dispatches each host request by its id. Showing, hiding and menu navigation are forwarded to the
 * editors' services, while size and image are answered here by writing through pointers that
 * arrive as integers. An image is first painted into an off-screen 32-bit surface, then copied
 * into the host's buffer.
 */
#include "plugin/editor_requests.h"

#include <algorithm>

#include "controls/quick_controls.h"
#include "editor_host/editor_services.h"
#include "graphics/dib.h"
#include "plugin/plug_base.h"
#include "vcl/win_control.h"

namespace zelko {
namespace {

// Either pointer may be null and is then skipped; without a client size both stay untouched. An
// 800 by 600 editor yields 800, 600, 800, 600 in rect.
void AnswerEditorSize(TZelkoPlugBase* plug, HostInt rect, HostInt pair) {
  int32_t width = 0, height = 0;
  if (!EditorClientSize(plug, width, height)) return;
  if (auto* r = reinterpret_cast<int32_t*>(rect)) {
    r[0] = r[2] = width;
    r[1] = r[3] = height;
  }
  if (auto* p = reinterpret_cast<int32_t*>(pair)) p[0] = p[1] = 1;
}

// The control the image shows: the editor window's own, or its first child of the control
// base's windowed kind when the window belongs to some other kind of control.
vcl::TControl* ImageControl(WindowHandle window) {
  vcl::TWinControl* owner = vcl::TWinControl::FindControl(window);
  // A null owner leaves here too, so the loop below can rely on it.
  if (!owner || dynamic_cast<controls::TQuickWinControl*>(owner)) return owner;
  for (vcl::TControl* child : owner->ControlList())
    if (dynamic_cast<controls::TQuickWinControl*>(child)) return child;
  return nullptr;
}

void DrawEditorImage(TZelkoPlugBase* plug, TEditorImageRequest* request) {
  const WindowHandle window = plug->Interface()->EditorWindow;
  // A nonzero Width ends the call, so the host must pass zero to get an image.
  if (!window || !request || request->Width != 0) return;
  plug->ImageTaken = true;
  vcl::TControl* control = ImageControl(window);
  if (!control) return;
  // Clamped to 0..MaxWidth: a 500 wide control with a limit of 300 gives 300, a negative limit
  // gives 0.
  const int width = std::max(0, std::min(control->Width(), request->MaxWidth));
  const int height = std::max(0, std::min(control->Height(), request->MaxHeight));
  request->Width = width;
  request->Height = height;
  // The size is already stored, so a request with null Bits still learns it.
  if (width == 0 || height == 0 || !request->Bits) return;
  graphics::TDIB surface(width, height, 32, true);
  // A container is pictured with its children, as its window shows it.
  if (auto* container = dynamic_cast<controls::TQuickCustomControl*>(control)) {
    surface.SetClipRect({0, 0, width, height}, 1);
    container->PaintContainer(nullptr, &surface, nullptr);
  } else {
    controls::PaintControlTo(control, surface, 0, 0);
  }
  // The host's rows are packed 24-bit pixels, bottom row first.
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = surface.ScanLine(y);
    // With width 10 and height 3, row 0 lands at byte 60 and row 2 at byte 0; rows have no
    // padding.
    uint8_t* dst = request->Bits + static_cast<size_t>(height - 1 - y) * 3 * width;
    for (int x = 0; x < width; ++x) {
      dst[3 * x + 0] = src[4 * x + 0];
      dst[3 * x + 1] = src[4 * x + 1];
      dst[3 * x + 2] = src[4 * x + 2];
    }
  }
}

}  // namespace

int32_t HandleEditorRequest(TZelkoPlugBase* plug, int32_t id, HostInt index, HostInt value) {
  switch (id) {
    case PR_Editor:
      if (value != 0)
        EditorShown(plug);
      else
        EditorHidden(plug);
      return 0;
    case PR_EditorSize:
      AnswerEditorSize(plug, index, value);
      return 0;
    case PR_NavigateMenu:
      return NavigateOpenMenu(static_cast<int32_t>(index), static_cast<int32_t>(value)) ? 1 : 0;
    case PR_EditorImage:
      DrawEditorImage(plug, reinterpret_cast<TEditorImageRequest*>(value));
      return 0;
    default:
      return 0;
  }
}

}  // namespace zelko
