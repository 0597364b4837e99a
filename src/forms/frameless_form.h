#pragma once
// TCustomWPForm: the frameless form of the editor library, with a border it keeps itself
// (WindowBorder, in force as NCBorder while the form is Bordered), size limits and a sizing
// grid, collapsing to its caption, snapping to sibling forms and to the edges, keeping itself
// reachable, and showing without activation. TPluginSupportForm: the base of plug-in editor
// forms, which stay hidden while their panel lives in the host's window.
#include <cstdint>
#include <vector>

#include "controls/quick_canvas.h"
#include "forms/form_options.h"
#include "platform/window.h"
#include "vcl/form.h"

namespace zelko::editor {

// What WM_GETMINMAXINFO points to (MINMAXINFO).
struct TMinMaxInfo {
  vcl::TPoint Reserved, MaxSize, MaxPosition, MinTrackSize, MaxTrackSize;
};

// The desktop work-area bounds (the union of all monitors' work areas), read once.
vcl::TRect DesktopWorkArea();

class TCustomWPForm : public vcl::TForm {
 public:
  explicit TCustomWPForm(vcl::TComponent* owner);
  ~TCustomWPForm() override;

  TWPControlOptions Options = {wpPlainBackground, wpMovable};
  const vcl::TRect& WindowBorder() const { return WindowBorderValue; }
  // Stores the border and makes the platform recompute the frame; the client area stays put.
  void SetWindowBorder(const vcl::TRect& border);
  // WindowBorder while Bordered, else empty.
  const vcl::TRect& NCBorder() const { return NCBorderValue; }
  bool Bordered() const { return BorderedValue; }

  uint32_t QuickFlags() const { return QuickFlagsValue; }
  void SetQuickFlags(uint32_t flags);
  bool NoFlicker() const;
  // NoFlicker and PaintRoot together.
  void SetNoFlicker(bool on);
  controls::TQuickControlCanvasEx* QuickCanvas() const {
    return static_cast<controls::TQuickControlCanvasEx*>(Canvas());
  }

  // Minimum client size (left, top) and maximum (right, bottom); the maximum is limited to
  // 8192 scaled by the form's metrics, and the minimum becomes CaptionSize.
  const vcl::TRect& MinMax() const { return MinMaxValue; }
  void SetMinMax(const vcl::TRect& minMax);
  // The same four values, unlimited and without touching CaptionSize.
  vcl::TRect& DirectMinMax() { return MinMaxValue; }
  bool FixedWidth() const { return MinMaxValue.Left == MinMaxValue.Right; }
  bool FixedHeight() const { return MinMaxValue.Top == MinMaxValue.Bottom; }
  bool FixedBoth() const { return FixedWidth() && FixedHeight(); }
  vcl::TPoint SizingSnap{1, 1};
  vcl::TPoint CaptionSize;
  vcl::TPoint RestoreClientSize;
  bool ShowNoActivate = false;

  bool Captionized() const;
  void SetCaptionized(bool on);
  bool Maximized() const { return WindowState == vcl::wsMaximized; }
  void SetMaximized(bool on);

  // Places the client area; INT32_MAX for left or top keeps that coordinate.
  void SetClientBounds(int left, int top, int width, int height);
  struct TNormalClientBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int State = 0;  // 2 maximized, else 0
  };
  TNormalClientBounds GetNormalClientBounds() const;
  void SetNormalClientBounds(int left, int top, int width, int height);

  // The hit test of the self-made border; point in the form's client coordinates.
  int HitTest(vcl::TPoint client) const;
  // The user-sizing adjustment of a proposed window rectangle with the moving edge (WMSZ_):
  // limits, snapping (with snap) and the grid.
  vcl::TRect AdjustSizingRect(int edge, vcl::TRect rect, bool snap) const;
  // A client size put on the sizing grid from the minimum, limited to the maximum.
  vcl::TPoint GridClientSize(vcl::TPoint size) const;
  // Snaps the moving edges (or, with moving, the whole rectangle) to sibling forms and the
  // edges of the parent's client area or the monitor's work area, within SnapBuffer.
  vcl::TRect SnapRect(vcl::TRect rect, int edge, bool moving) const;

  // The position rules of the platform's position-changing request apply to every move.
  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(vcl::TMessage& message) override;
  void ChangeScale(int m, int d) override;
  void BringToFront() override;
  void SendToBack() override;
  void Invalidate() override;
  void InvalidateRect(const vcl::TRect& rect);
  // The window whose updates a sizing step of this form holds back (its parent's), if any.
  WindowHandle UpdateLockTarget() const;

  // The screen rectangles a touch near the form may have meant, for the touch hit test: the
  // whole window (Solid and TouchTarget) or the border bands it can be sized by, then every
  // touch-target child's outside rectangle.
  std::vector<platform::Rect> TouchHitCandidates();

 protected:
  void CreateHandleDone() override;
  void VisibleChanged() override;
  // Every size is held to the tracking limits (unless both directions are fixed, while
  // maximized or while scaling, which scales the limits after the size).
  void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) override;
  // Keeps a moved form where the user can reach it again; TPluginSupportForm does not.
  virtual void KeepReachable(int& x, int& y, int width, int height) const;
  void PositionChanging(platform::WindowPos& pos);
  void DeriveNCBorder();
  // The rectangle a maximized form takes: the parent's client area or the nearest work area.
  vcl::TRect MaximizedRect(const vcl::TRect& requested) const;
  // The place of the form's window in its parent's client coordinates (or on the screen).
  vcl::TRect ParentClientRect() const;
  vcl::TRect RestoredBounds;
  // Holds back the parent's painting until the posted ZM_UNLOCK_UPDATES arrives.
  void LockParentUpdates();

 private:
  void ApplyFormWindowStyles();
  // Raw touch, the touch hit test and the gesture notification; true when answered here.
  bool HandleTouch(vcl::TMessage& m);
  void UnlockParentUpdates();
  bool HoldsUpdateLock = false;
  uint32_t QuickFlagsValue = 0;
  vcl::TRect WindowBorderValue, NCBorderValue;
  vcl::TRect MinMaxValue{0, 0, 8192, 8192};
  bool BorderedValue = true;
  bool Scaling = false;
};

class TPluginSupportForm : public TCustomWPForm {
 public:
  explicit TPluginSupportForm(vcl::TComponent* owner);
  // Inside a host's window with no active control, the focus goes to that window.
  void SetFocus() override;
  void WndProc(vcl::TMessage& message) override;
  void Paint() override;

 protected:
  void KeepReachable(int&, int&, int, int) const override {}

 private:
  TWheelRouting RoutingWheel;
};

}  // namespace zelko::editor
