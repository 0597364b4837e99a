#include "vcl/form.h"

#include "platform/display.h"
#include "platform/messages.h"
#include "vcl/screen.h"
#include "vcl/window_calls.h"

namespace zelko::vcl {

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  ControlStyle += csAcceptsControls;
  // A form appears only when asked to; the editor's form never does.
  SetVisible(false);
  Screen().AddForm(this);
}

TCustomForm::~TCustomForm() {
  MarkDestroying();
  Guarded([this] { OnDestroy(this); });
  Screen().RemoveForm(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == BorderStyleValue) return;
  BorderStyleValue = style;
  if (HandleAllocated() && !Loading()) DestroyHandle();  // made again with the new frame
}

void TCustomForm::SetFormStyle(TFormStyle style) {
  if (style == FormStyleValue) return;
  FormStyleValue = style;
  if (HandleAllocated() && !Loading()) DestroyHandle();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == ActiveControlValue) return;
  if (ActiveControlValue) RemoveFreeNotification(ActiveControlValue);
  ActiveControlValue = control;
  if (control) FreeNotification(control);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == ActiveControlValue) ActiveControlValue = nullptr;
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  if (!Scaled) return;
  const int screen = platform::ScreenPixelsPerInch();
  if (screen > 0 && PixelsPerInch > 0 && screen != PixelsPerInch) {
    // The form keeps its place; its size and its controls follow the density.
    const int left = Left(), top = Top();
    ChangeScale(screen, PixelsPerInch);
    SetBounds(left, top, Width(), Height());
    PixelsPerInch = screen;
  }
}

void TCustomForm::DoCreate() {
  Guarded([this] { OnCreate(this); });
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Caption = Caption;
  params.WinClassName = u"ZelkoForm";
  if (!Parent() && !ParentWindow()) {
    params.Style &= ~platform::WS_CHILD;
    // Without a frame the form is a plain popup window; the platform draws any other frame.
    params.Style |= platform::WS_POPUP;
    if (BorderStyleValue != bsNone) params.Style |= platform::WS_CAPTION;
    if (BorderStyleValue == bsSizeable || BorderStyleValue == bsSizeToolWin) params.Style |= platform::WS_THICKFRAME;
    if (BorderStyleValue == bsToolWindow || BorderStyleValue == bsSizeToolWin)
      params.ExStyle |= platform::WS_EX_TOOLWINDOW;
  }
  if (FormStyleValue == fsStayOnTop) params.ExStyle |= platform::WS_EX_TOPMOST;
}

}  // namespace zelko::vcl
