#include "vcl/form.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/display.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/application.h"
#include "vcl/screen.h"
#include "vcl/window_calls.h"

namespace zelko::vcl {

namespace {
TCustomForm* gModalForm = nullptr;
}  // namespace

TCustomForm* ModalForm() { return gModalForm; }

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
    // Owned by the main form when that one has the task bar button, else by the application's
    // window: the form stays above its owner and takes no button of its own. A window that is
    // gone would make the creation fail, so it owns nothing.
    const TApplication& app = Application();
    const WindowHandle owner = app.MainFormOnTaskBar ? app.MainFormHandle() : app.Handle;
    if (owner && window_calls::Exists(owner)) params.WndParent = owner;
  }
  if (FormStyleValue == fsStayOnTop) params.ExStyle |= platform::WS_EX_TOPMOST;
}

void TCustomForm::Close() {
  if (ModalFlag)
    ModalResult = mrCancel;
  else
    Hide();
}

void TCustomForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case platform::WM_CLOSE:
      // A form closes by hiding (or by ending its modal run), never by losing its window.
      Close();
      m.Result = 0;
      return;
    case platform::WM_ACTIVATE:
      ActiveValue = platform::LowWord(m.WParam) != platform::WA_INACTIVE;
      break;
    case platform::WM_WINDOWPOSCHANGING:
      if (auto* pos = reinterpret_cast<platform::WindowPos*>(m.LParam))
        if (ScreenSnap && !Parent() && !ParentWindow() && !(pos->Flags & platform::SWP_NOMOVE)) SnapToWorkArea(*pos);
      break;
    default:
      break;
  }
  TWinControl::WndProc(m);
}

void TCustomForm::SnapToWorkArea(platform::WindowPos& pos) const {
  const int width = (pos.Flags & platform::SWP_NOSIZE) ? Width() : pos.Width;
  const int height = (pos.Flags & platform::SWP_NOSIZE) ? Height() : pos.Height;
  const platform::Point centre{pos.X + width / 2, pos.Y + height / 2};
  platform::MonitorInfo info;
  if (!platform::ReadMonitorInfo(platform::MonitorAtPoint(centre, platform::MONITOR_DEFAULTTONEAREST), info)) return;
  const platform::Rect& area = info.WorkArea;
  auto snap = [this](int32_t& v, int size, int low, int high) {
    if (std::abs(v - low) < SnapBuffer)
      v = low;
    else if (std::abs(v + size - high) < SnapBuffer)
      v = high - size;
  };
  snap(pos.X, width, area.Left, area.Right);
  snap(pos.Y, height, area.Top, area.Bottom);
}

TModalResult TCustomForm::ShowModal() {
  if (ModalFlag || Visible()) throw std::logic_error("Cannot make a visible window modal");
  HandleNeeded();
  const WindowHandle self = Handle();
  const WindowHandle previous = window_calls::ActiveWindow();
  // Everything else of the thread waits for the form.
  std::vector<WindowHandle> disabled;
  for (WindowHandle w : window_calls::ThreadWindows())
    if (w != self && window_calls::IsVisible(w) && window_calls::IsEnabled(w)) {
      window_calls::Enable(w, false);
      disabled.push_back(w);
    }
  TCustomForm* const outer = gModalForm;
  gModalForm = this;
  ModalFlag = true;
  ModalResult = mrNone;
  auto finish = [&] {
    ModalFlag = false;
    gModalForm = outer;
    for (WindowHandle w : disabled)
      if (window_calls::Exists(w)) window_calls::Enable(w, true);
    if (HandleAllocated()) Hide();
    if (previous && window_calls::Exists(previous)) window_calls::SetActiveWindow(previous);
  };
  try {
    Show();
    window_calls::SetActiveWindow(Handle());
    while (ModalResult == mrNone) {
      const TLoopStep step = Application().HandleMessage();
      // A quit request was handed back; a form that went or hid, or a loop that can never
      // get another message, ends the run as a cancel.
      if (step == TLoopStep::Quit || step == TLoopStep::Stalled || !HandleAllocated() || !Visible())
        if (ModalResult == mrNone) ModalResult = mrCancel;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return ModalResult;
}

}  // namespace zelko::vcl
