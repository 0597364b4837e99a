#pragma once
// TControl: a control with a parent, bounds, visibility, enabled state, colour, font, hint,
// cursor and popup menu, mouse and key events, and a message entry (Perform, WindowProc).
// A windowless control lives in its parent's window; the parent's window procedure forwards
// the mouse messages meant for it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/region.h"
#include "vcl/component.h"
#include "vcl/control_canvas.h"
#include "vcl/events.h"
#include "vcl/font.h"
#include "vcl/types.h"

namespace zelko::vcl {

class TWinControl;
class TPopupMenu;

// One message as a control receives it; Result is what the window procedure answers.
struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;

enum TControlStyleFlag {
  csAcceptsControls,
  csCaptureMouse,
  csClickEvents,
  csOpaque,
  csDoubleClicks,
  csParentBackground,
  csPaintCopy,  // painting into a copy, not on the screen
  csTouch,      // takes touch input through DoTouch
  csQuickTransparent,
};
using TControlStyle = TSet<TControlStyleFlag>;

enum TControlStateFlag { csLButtonDown, csClicked, csFocusing, csCreating, csAlignmentNeeded };
using TControlState = TSet<TControlStateFlag>;

enum TDragKind { dkDrag, dkDock };

// The four margins a control keeps around itself (HotMargins controls take them into their
// mouse area).
struct TMargins {
  int32_t Left = 3, Top = 3, Right = 3, Bottom = 3;
};

// Touch settings of a control: which gestures the platform interprets for it.
enum TInteractiveGesture { igZoom, igPan, igRotate, igTwoFingerTap, igPressAndTap };
using TInteractiveGestures = TSet<TInteractiveGesture>;
enum TInteractiveGestureOption {
  igoPanSingleFingerHorizontal,
  igoPanSingleFingerVertical,
  igoPanInertia,
  igoPanGutter,
  igoParentPassthrough
};
using TInteractiveGestureOptions = TSet<TInteractiveGestureOption>;
enum TTabletOption {
  toPenBarrelFeedback,
  toPenTapFeedback,
  toPressAndHold,
  toSmoothScrolling,
  toTouchUIForceOff,
  toTouchUIForceOn
};
using TTabletOptions = TSet<TTabletOption>;
struct TTouchManager {
  TInteractiveGestures InteractiveGestures;
  TInteractiveGestureOptions InteractiveGestureOptions = {igoPanSingleFingerHorizontal, igoPanSingleFingerVertical,
                                                          igoPanInertia, igoPanGutter, igoParentPassthrough};
  TTabletOptions TabletOptions;
  bool ParentTabletOptions = true;
};

// One step of a gesture the platform recognised.
enum TInteractiveGestureFlag { gfBegin, gfInertia, gfEnd };
struct TGestureEventInfo {
  int32_t GestureID = 0;  // the platform's gesture identifier
  TPoint Location;        // in the control's client coordinates
  TSet<TInteractiveGestureFlag> Flags;
  double Angle = 0;
  int32_t Distance = 0;
  TPoint InertiaVector;
};

using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    TEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TKeyEvent = TEvent<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char16_t& Key)>;
using TGestureEvent = TEvent<void(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // ---- Parent and bounds ------------------------------------------------------------------
  TWinControl* Parent() const { return ParentRef; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return LeftValue; }
  int Top() const { return TopValue; }
  int Width() const { return WidthValue; }
  int Height() const { return HeightValue; }
  // Sizes are limited by ConstrainedResize first.
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, TopValue, WidthValue, HeightValue); }
  void SetTop(int v) { SetBounds(LeftValue, v, WidthValue, HeightValue); }
  void SetWidth(int v) { SetBounds(LeftValue, TopValue, v, HeightValue); }
  void SetHeight(int v) { SetBounds(LeftValue, TopValue, WidthValue, v); }
  TRect BoundsRect() const { return Bounds(LeftValue, TopValue, WidthValue, HeightValue); }

  // The control's client area in its own coordinates. The parent's hit test asks for it, so
  // a control may take the mouse outside its bounds by answering a larger rectangle.
  virtual TRect GetClientRect() const { return {0, 0, WidthValue, HeightValue}; }
  TRect ClientRect() const { return GetClientRect(); }
  // Whether a point of the control's coordinates reaches it (its mouse area by default).
  virtual bool HitsPoint(TPoint p) const { return GetClientRect().Contains(p); }
  int ClientWidth() const { return GetClientRect().Width(); }
  int ClientHeight() const { return GetClientRect().Height(); }
  virtual void SetClientSize(int width, int height);

  // Screen position of the client origin; windowless controls add their offsets to the
  // parent's.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  // The point in the parent's client coordinates.
  TPoint ClientToParent(TPoint p) const { return {p.X + LeftValue, p.Y + TopValue}; }

  // ---- State ------------------------------------------------------------------------------
  bool Visible() const { return VisibleValue; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so is every parent up to a shown window.
  virtual bool Showing() const;
  bool Enabled() const { return EnabledValue; }
  void SetEnabled(bool enabled);

  TAlign Align() const { return AlignValue; }
  void SetAlign(TAlign align);
  TAnchors Anchors = {akLeft, akTop};
  TMargins Margins;
  TDragKind DragKind = dkDrag;
  TTouchManager Touch;

  TControlStyle ControlStyle;
  TControlState ControlState;

  // ---- Appearance and hints -----------------------------------------------------------------
  TColor Color() const { return ColorValue; }
  void SetColor(TColor color);
  bool ParentColor() const { return ParentColorValue; }
  void SetParentColor(bool on);

  const TFont& Font() const { return FontValue; }
  void SetFont(const TFont& font);
  bool ParentFont() const { return ParentFontValue; }
  void SetParentFont(bool on);

  std::u16string Hint;
  bool ShowHint() const { return ShowHintValue; }
  void SetShowHint(bool on);
  bool ParentShowHint() const { return ParentShowHintValue; }
  void SetParentShowHint(bool on);

  TCursor Cursor() const { return CursorValue; }
  virtual void SetCursor(TCursor cursor);

  TPopupMenu* PopupMenu() const { return PopupMenuValue; }
  void SetPopupMenu(TPopupMenu* menu);

  // ---- Messages -----------------------------------------------------------------------------
  // Sends a message straight to WindowProc and answers its result.
  intptr_t Perform(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
  // Where messages go first; unassigned, WndProc.
  TEvent<void(TMessage& Message)> WindowProc;
  virtual void WndProc(TMessage& message);

  virtual void Invalidate();
  virtual void BringToFront();
  virtual void SendToBack();

  // ---- Painting: what the control library relies on in every control ------------------------
  // Draws the control on Canvas.
  virtual void Paint() {}
  // The part of the control that is fully opaque (its bounds when csOpaque, else nothing).
  virtual TRect GetRect_Opacity() const;
  // Everything the control may draw, in its own coordinates; may exceed its bounds.
  virtual TRect GetRect_Outside() const { return {0, 0, WidthValue, HeightValue}; }
  // A region that limits the painting of a paint root (in its client coordinates), or none.
  virtual std::optional<platform::Region> GetRgn_BaseClip() const { return std::nullopt; }
  // A touch gesture step arrived (the touch engine holds the contacts).
  virtual void DoTouch() {}
  // The canvas it paints through (null for controls that paint nothing).
  TControlCanvas* Canvas() const { return CanvasValue.get(); }
  // Opacity of the whole control, 0..256 (256 opaque).
  int PaintAlpha = 256;

  // ---- Events -----------------------------------------------------------------------------
  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TContextPopupEvent OnContextPopup;
  TGestureEvent OnGesture;

  // A gesture step the platform recognised for this control (the routing chose it by its
  // Touch settings); true when handled. Here: OnGesture.
  virtual bool DoGesture(const TGestureEventInfo& info);
  // The mouse wheel entry (the parent chain is tried when this control does not handle it).
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual void Click();
  // Rescales bounds (and the font height unless it follows the parent) by m / d.
  virtual void ChangeScale(int m, int d);

 protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void DblClick();
  virtual void DoContextPopup(TPoint mousePos, bool& handled);
  virtual void MouseEnter() { OnMouseEnter(this); }
  virtual void MouseLeave() { OnMouseLeave(this); }
  // Inherited settings from the parent changed (colour, font, hint switch).
  virtual void ParentChanged(uint32_t notification);
  void Notification(TComponent* component, TOperation operation) override;
  // The size limits a new size is held to (0: none), asked for by every SetBounds; the minimum
  // wins over the maximum.
  virtual void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {}
  // The bounds were stored; windowed controls move their window here.
  virtual void BoundsChanged() {}
  virtual void VisibleChanged();
  virtual void EnabledChanged();
  // Lets descendants put their own canvas kind in place.
  void SetCanvas(std::unique_ptr<TControlCanvas> canvas);

  friend class TWinControl;

 private:
  void HandleMouse(TMessage& m);
  void HandleContextMenu(TMessage& m);

  TWinControl* ParentRef = nullptr;
  int LeftValue = 0, TopValue = 0, WidthValue = 0, HeightValue = 0;
  bool VisibleValue = true, EnabledValue = true;
  TAlign AlignValue = alNone;
  TColor ColorValue = clWindow;
  bool ParentColorValue = false;
  TFont FontValue;
  bool ParentFontValue = true;
  bool ShowHintValue = false, ParentShowHintValue = true;
  TCursor CursorValue = crDefault;
  TPopupMenu* PopupMenuValue = nullptr;
  std::unique_ptr<TControlCanvas> CanvasValue;
};

// Shift state from a mouse message's key flags.
TShiftState ShiftFromMouseKeys(uintptr_t keys);
// The platform's packed signed 16-bit coordinates of a mouse message.
TPoint PointFromLParam(intptr_t lParam);
intptr_t LParamFromPoint(TPoint p);

// The windowless control that holds the mouse (between a press and its release), if any.
TControl* CaptureControl();
void SetCaptureControl(TControl* control);

}  // namespace zelko::vcl
