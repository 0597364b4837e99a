#pragma once
// The floating-form classes: TUnpaintedWPForm (activation and focus of forms that live inside
// a parent), TVectorForm (no frame of the platform's, an active level that fades with the
// shared ticker and shades its background colour) and TChildVectorForm (a vector form that
// may be a child window of another window).
#include "editor/wp_form.h"

namespace zelko::editor {

class TUnpaintedWPForm : public TCustomWPForm {
 public:
  using TCustomWPForm::TCustomWPForm;
  // Turns a stay-on-top form into a normal one first.
  void PrepareModal();
  void SetFocus() override;
  void WndProc(vcl::TMessage& message) override;

 protected:
  void VisibleChanged() override;
};

enum TVectorFormStyle { fsSober, fsFlat };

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
};

class TChildVectorForm : public TVectorForm {
 public:
  explicit TChildVectorForm(vcl::TComponent* owner);
  bool TabStop = true;
  void WndProc(vcl::TMessage& message) override;
};

}  // namespace zelko::editor
