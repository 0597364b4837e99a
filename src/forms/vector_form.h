#pragma once
// The floating-form classes: TUnpaintedWPForm (activation and focus of forms that live inside
// a parent), TVectorForm (no frame of the platform's, an active level that fades with the
// shared ticker and shades its background colour) and TChildVectorForm (a vector form that
// may be a child window of another window).
#include "forms/frameless_form.h"

namespace zelko::editor {

class TUnpaintedWPForm : public TCustomWPForm {
 public:
  using TCustomWPForm::TCustomWPForm;
  // Turns a stay-on-top form into a normal one first.
  void PrepareModal();
  vcl::TModalResult ShowModal() override;
  void SetFocus() override;
  void WndProc(vcl::TMessage& message) override;
  // Empty while the form is inside a parent and the screen's active control: the focus does
  // not move on into it from its parent's tab order.
  void GetTabOrderList(std::vector<vcl::TWinControl*>& list) override;

 protected:
  void VisibleChanged() override;
};

enum TVectorFormStyle { fsSober, fsFlat };

// Where a press on a vector form starts a frame drag: an edge or corner that sizes the form
// (the platform's WMSZ_ codes), the whole form moving, or nothing.
enum TFrameZone {
  fzNone = 0,
  fzLeft = 1,
  fzRight = 2,
  fzTop = 3,
  fzTopLeft = 4,
  fzTopRight = 5,
  fzBottom = 6,
  fzBottomLeft = 7,
  fzBottomRight = 8,
  fzMove = 9,
};

class TVectorForm : public TUnpaintedWPForm {
 public:
  explicit TVectorForm(vcl::TComponent* owner);
  ~TVectorForm() override;

  TVectorFormStyle Style = fsSober;
  vcl::TNotifyEvent OnFocusFX;
  int ActiveShading = 4;
  vcl::TPoint CaptionOffsets[2];

  float ActiveLevel() const { return ActiveLevelValue; }
  float SizingLevel() const { return SizingLevelValue; }
  // The target of the active level (1 while the form is active).
  void SetActive(bool active);
  // The target of the sizing level (1 while the user sizes the form by a frame zone); follows
  // only while the animation level is above 1.
  void SetSizing(bool sizing);
  // Color, darker the less active the form is.
  vcl::TColor GetBackColor() const;
  // One tick of the shared ticker; false once both levels rest.
  bool AnimStep();

  // The zone under a point in client coordinates: the bands of WindowBorder size the form
  // (corners min(a quarter of the side, 12 scaled) long, none in a fixed direction); the rest
  // moves it with wpMovable, unless wpNoMoveFromClient keeps the client area still.
  TFrameZone FrameZoneAt(vcl::TPoint client) const;
  // The frame drag in progress (fzNone when none): pressed at a screen point, it moves or
  // sizes the form with the mouse, with the sizing limits, snapping and grid, until released.
  TFrameZone FrameDrag() const { return DragZone; }
  void BeginFrameDrag(TFrameZone zone, vcl::TPoint screen);
  void FrameDragTo(vcl::TPoint screen);
  void EndFrameDrag();

  vcl::TRect GetClientRect() const override { return {0, 0, Width(), Height()}; }
  void WndProc(vcl::TMessage& message) override;
  void ChangeScale(int m, int d) override;

 protected:
  void CreateParams(vcl::TCreateParams& params) override;
  void ActiveLevelChanged();

 private:
  void StartAnimation();
  float ActiveLevelValue = 0, SizingLevelValue = 0;
  float ActiveTarget = 0, SizingTarget = 0;
  bool Animating = false;
  TFrameZone DragZone = fzNone;
  vcl::TPoint DragStart;
  vcl::TRect DragStartBounds;
};

class TChildVectorForm : public TVectorForm {
 public:
  explicit TChildVectorForm(vcl::TComponent* owner);
  void WndProc(vcl::TMessage& message) override;
};

}  // namespace zelko::editor
