#pragma once
// TWPControl: a container window that paints a tiled wallpaper or a plain colour and may draw
// its own window frame outside its client area. TWPControlForm: the TWPControl that is an
// editor's top panel; hosted in a foreign window, the keys it does not use go on to that
// window, and the wheel goes to the control under the mouse.
#include <functional>
#include <memory>

#include "controls/quick_controls.h"
#include "forms/form_options.h"
#include "forms/wallpaper.h"

namespace zelko::editor {

class TWPControl : public controls::TExtraQuickCustomControl {
 public:
  explicit TWPControl(vcl::TComponent* owner);
  ~TWPControl() override;

  // Opacity of the colour fill when there is no wallpaper (0..256; 0 paints nothing).
  int FillAlpha = 256;
  graphics::TDIBmp& WallPaper() { return *WallPaperValue; }
  // Copies the picture; the control repaints.
  void SetWallPaper(const graphics::TDIB& picture);
  // Tells the control its owned picture changed.
  void WallPaperChanged();
  TWPControlOptions Options;
  const vcl::TRect& WindowBorder() const { return WindowBorderValue; }
  // Stores the frame widths; the wallpaper's offsets follow so that the picture starts at the
  // window's corner.
  void SetWindowBorder(const vcl::TRect& border);
  vcl::TRect GetBorder() const { return Painter.Border; }
  void SetBorder(const vcl::TRect& border);
  vcl::TNotifyEvent OnMove;
  // When assigned it replaces the whole background painting.
  vcl::TNotifyEvent OnPaint;
  const TWallpaperPainter& WallpaperPainter() const { return Painter; }

  void Paint() override;
  void WndProc(vcl::TMessage& message) override;
  void ChangeScale(int m, int d) override;

 protected:
  void CreateParams(vcl::TCreateParams& params) override;
  void CreateHandleDone() override;
  void BoundsChanged() override;
  // With wpSnapChildren: child forms keep their attachment to the right and bottom edges.
  void SnapChildren(int oldWidth, int oldHeight);

 private:
  void PaintWindowBorder(uintptr_t updateRegion);
  void FrameChanged();
  void SyncPainter();
  std::unique_ptr<graphics::TDIBmp> WallPaperValue;
  vcl::TRect WindowBorderValue;
  TWallpaperPainter Painter;
  int LastLeft = 0, LastTop = 0, LastWidth = 0, LastHeight = 0;
};

class TWPControlForm : public TWPControl {
 public:
  explicit TWPControlForm(vcl::TComponent* owner);
  void WndProc(vcl::TMessage& message) override;

 private:
  TWheelRouting RoutingWheel;
};

// ---- Shared by the editor panel and the forms -----------------------------------------------

// Sends a wheel notification (CM_MOUSEWHEEL, or with direct the control's wheel handler) to the
// enabled control under the message's screen position unless that is from itself; answers
// whether one took it, and the result in message.
bool RouteWheel(vcl::TControl* from, vcl::TMessage& message, bool direct);
// Whether any window holds the mouse capture.
bool AnyMouseCapture();
// The wheel at an editor's top window (its panel or its form), both stages: the wheel message
// goes straight to the control under the mouse, falling back to the window's own handling
// (inherited); the wheel notification is routed on as a notification, falling back to the
// window's wheel handler. Both are swallowed while a window holds the capture, and always
// answered. A stage that comes back while the window is still handling it is answered 0: a host
// that forwards wheels to its child window would otherwise bounce the message between the
// editor's default handling (which hands it to the parent) and itself for ever. False for any
// other message; the re-entry flags are TWheelRouting's.
bool HandleTopWindowWheel(vcl::TControl* self, vcl::TMessage& message, TWheelRouting& routing,
                          const std::function<void(vcl::TMessage&)>& inherited);
// The key step of an editor panel: the usual handling, then a key no one used goes on to the
// parent window with the same message and parameters.
void HandlePanelKey(vcl::TWinControl* panel, vcl::TMessage& message);

}  // namespace zelko::editor
