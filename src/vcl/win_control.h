#pragma once
// TWinControl: a control with its own platform window. It keeps its child controls (windowed
// and windowless, in z-order, bottom first), creates its window on demand from CreateParams,
// routes mouse messages to the windowless child under the point (or the one holding the
// mouse), key messages through the form's key preview, and the wheel up the parent chain.
// Its window procedure runs guarded: nothing escapes into the platform's dispatch.
#include <cstdint>
#include <string>
#include <vector>

#include "base/abi.h"
#include "vcl/control.h"

namespace zelko::vcl {

// What a window is created with; CreateParams fills it and descendants change it.
struct TCreateParams {
  std::u16string Caption;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  WindowHandle WndParent = nullptr;
  std::u16string WinClassName;
  uint32_t WindowClassStyle = 0;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // ---- Children -------------------------------------------------------------------------------
  int ControlCount() const { return static_cast<int>(ControlsList.size()); }
  // Child controls in z-order, bottom first.
  TControl* Controls(int index) const { return ControlsList[static_cast<size_t>(index)]; }
  const std::vector<TControl*>& ControlList() const { return ControlsList; }
  bool ContainsControl(const TControl* control) const;

  // The topmost child whose mouse area (its GetClientRect at its position) holds the point,
  // in this control's client coordinates. Hidden children never answer; disabled ones only
  // with allowDisabled, windowed ones only with allowWinControls.
  TControl* ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls = false) const;

  // ---- Window -------------------------------------------------------------------------------
  bool HandleAllocated() const { return WindowValue != nullptr; }
  // The window, created (with its parents' windows) when it does not exist yet.
  WindowHandle Handle();
  void HandleNeeded() { Handle(); }
  // A window of another program or layer that holds this control's window while the control
  // has no parent control (a host's plug-in window, or none).
  WindowHandle ParentWindow() const { return ParentWindowValue; }
  void SetParentWindow(WindowHandle window);
  // Frees the window; it is made again on the next Handle.
  void DestroyHandle();

  bool Showing() const override;
  TPoint ClientOrigin() const override;

  // ---- Focus and keys --------------------------------------------------------------------------
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // ---- Tab order: the windowed children in the order the focus moves through them -----------
  bool TabStop = false;
  // The place among the parent's windowed children (0 first), -1 without a parent.
  int TabOrder() const;
  // Moves the control to that place (limited to the list), the others keep their order.
  void SetTabOrder(int order);
  // Appends the windowed controls inside this one in tab order, each followed by its own list.
  virtual void GetTabOrderList(std::vector<TWinControl*>& list);
  // The control after (or before) current in this control's tab order that is visible and
  // enabled up to this control, with TabStop when checkTabStop, going round once; current
  // may be null. Null when there is none.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop);
  // Focuses FindNextControl's answer; false when there is none.
  bool SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter, OnExit;

  // ---- Painting and messages ------------------------------------------------------------------
  void Invalidate() override;
  // Invalidates a part of this control's client area (in its own coordinates).
  void InvalidateRect(const TRect& rect);
  // Paints what is invalid now.
  void Update();
  void WndProc(TMessage& message) override;
  void BringToFront() override;
  void SendToBack() override;
  void SetParent(TWinControl* parent) override;
  // What waited for the end of reading: alignment and the window of a shown control.
  void Loaded() override;

  // Lays the aligned children out in the client area.
  void Realign();
  // The client area grew by (dw, dh): children that are not aligned keep their distance to
  // the edges they are anchored to (both edges of a direction: they stretch).
  void AnchorChildren(int dw, int dh);
  bool AligningChildren() const { return AlignLevel > 0; }
  // Holds the layout of aligned children and the anchoring of the others until the matching
  // EnableAlign, which lays the aligned children out once; holds nest. For changes that move
  // the children themselves (scaling), so they are not moved twice.
  void DisableAlign() { ++AlignHold; }
  void EnableAlign();
  bool AlignDisabled() const { return AlignHold > 0; }

  // The control that owns a window of this library, or null.
  static TWinControl* FindControl(WindowHandle window);
  // The deepest control of this library at a screen point (windowless ones included).
  static TControl* FindVCLWindow(TPoint screenPoint, bool allowDisabled);

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // The window exists: children's windows follow, settings go to the platform.
  virtual void CreateHandleDone() {}
  // Paints the windowless children over what PaintWindow drew.
  virtual void PaintWindow(void* dc) {}
  virtual void PaintControls(void* dc);
  virtual void AlignControls(TRect& rect);
  // A child was inserted, removed, moved, sized, shown, hidden or restacked.
  virtual void ChildChanged(TControl* /*child*/) {}

  virtual bool DoKeyDown(uint16_t& key, TShiftState shift);
  virtual bool DoKeyUp(uint16_t& key, TShiftState shift);
  virtual bool DoKeyPress(char16_t& key);

  void BoundsChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void ChangeScale(int m, int d) override;
  // Tells every child that an inherited setting changed.
  void NotifyControls(uint32_t notification);

 private:
  friend class TControl;
  friend class TCustomForm;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  static void ForgetControl(TControl* control);
  void InvalidateChildRect(TControl* child, const TRect& rect);
  void SetChildOrder(TControl* child, int position);
  void RouteMouse(TMessage& m);
  void RouteMouseToTarget(TMessage& m);
  // The control under the mouse, when this window holds it, hears that the mouse left.
  void LeaveMouseControl();
  void UpdateMouseControl(TControl* target);
  void HandleKey(TMessage& m);
  void HandleWheel(TMessage& m);
  void HandlePaint(TMessage& m);
  void HandleSetCursor(TMessage& m);
  // WM_GESTURENOTIFY: the configuration from the controls under the fingers.
  void HandleGestureNotify(TMessage& m);
  // WM_GESTURE: the step to its target's DoGesture; false leaves it to the default handling.
  bool HandleGesture(TMessage& m);
  void ApplyBoundsToWindow();
  void ApplyVisibilityToWindow();
  // A visible control whose parent window exists gets its own window and shows it.
  void UpdateShowing();
  void ApplyZOrderToWindow(TControl* child);
  WindowHandle ParentHandleForWindow();
  static intptr_t WindowProcedure(void* context, WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam);

  std::vector<TControl*> ControlsList;
  std::vector<TWinControl*> TabList;
  WindowHandle WindowValue = nullptr;
  WindowHandle ParentWindowValue = nullptr;
  int AlignLevel = 0;
  int AlignHold = 0;
  bool CreatingWindow = false;
  bool TakingWindowBounds = false;       // the window moved: the bounds follow, not the other way
  TControl* GestureTargetRef = nullptr;  // from a gesture's first step to its last
};

// The form the control sits on (its topmost parent that is a form), or null.
class TCustomForm;
TCustomForm* GetParentForm(const TControl* control);

}  // namespace zelko::vcl
