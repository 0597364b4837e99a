#pragma once
// Forms: top-level windows (or windows inside a foreign parent window) that own their
// controls. A form is made by CreateForm: it is constructed, its description (Describe) is
// read in the loading state, each component's Loaded runs, and then OnCreate fires.
#include <string>
#include <utility>

#include "vcl/form_reader.h"
#include "vcl/guarded.h"
#include "vcl/win_control.h"

namespace zelko::platform {
struct WindowPos;
}

namespace zelko::vcl {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
// What ends a modal form's loop; 0 (mrNone) keeps it running.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                              mrNo = 7;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  std::u16string Caption;
  TFormBorderStyle BorderStyle() const { return BorderStyleValue; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons = {biSystemMenu, biMinimize, biMaximize};
  TFormStyle FormStyle() const { return FormStyleValue; }
  void SetFormStyle(TFormStyle style);
  TPosition Position = poDesigned;
  TDefaultMonitor DefaultMonitor = dmActiveForm;
  TWindowState WindowState = wsNormal;
  // Snapping to the edges of the work area of the monitor it is on when a top-level form is
  // moved, within SnapBuffer pixels.
  bool ScreenSnap = false;
  int SnapBuffer = 10;
  // With Scaled, a form read at another density than the screen's is scaled to the screen's
  // once it is loaded; PixelsPerInch then says the density it has.
  bool Scaled = true;
  int PixelsPerInch = 96;
  bool KeyPreview = false;
  bool OldCreateOrder = false;

  void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
  void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

  // Whether the form is the active one (it had the platform's activation last, or was told
  // so by a parent that keeps its own).
  bool Active() const { return ActiveValue; }
  TWinControl* ActiveControl() const { return ActiveControlValue; }
  void SetActiveControl(TWinControl* control);

  TNotifyEvent OnCreate, OnDestroy;

  // Set while the form runs modally: any value but mrNone ends the loop with it.
  TModalResult ModalResult = mrNone;
  bool Modal() const { return ModalFlag; }
  // Shows the form with the thread's other top-level windows disabled and runs messages until
  // ModalResult is set or the form closes or hides (mrCancel); a quit request met on the way is
  // handed back to the outer loop and ends it with mrCancel too. The other windows are
  // enabled again, the form hidden and the window active before it activated again.
  virtual TModalResult ShowModal();
  // Ends a modal run with mrCancel; hides a form that is not modal.
  void Close();
  void WndProc(TMessage& message) override;

  // The form's description: the components it owns and their published properties.
  virtual void Describe(TFormReader& reader) {}
  void Loaded() override;
  // Fires OnCreate; an exception there is reported and the form goes on being made.
  virtual void DoCreate();

 protected:
  void CreateParams(TCreateParams& params) override;
  // With ScreenSnap: a move that ends within SnapBuffer of an edge of the work area ends on it.
  void SnapToWorkArea(platform::WindowPos& pos) const;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TFormBorderStyle BorderStyleValue = bsSizeable;
  TFormStyle FormStyleValue = fsNormal;
  TWinControl* ActiveControlValue = nullptr;
  bool ModalFlag = false;
  bool ActiveValue = false;
};

// The form that runs modally now (the innermost one), null when none does.
TCustomForm* ModalForm();

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// Constructs a form (or a data module), reads its description and fires OnCreate. A form is
// not shown.
template <typename F, typename... Args>
F* CreateForm(TComponent* owner, Args&&... args) {
  F* form = new F(owner, std::forward<Args>(args)...);
  try {
    ReadComponents(*form, [form](TFormReader& reader) { form->Describe(reader); });
  } catch (...) {
    delete form;
    throw;
  }
  form->DoCreate();
  return form;
}

}  // namespace zelko::vcl
