#pragma once
// The screen object: the forms of the process, the active form and control, and the cursor
// that overrides every control's own while it is not crDefault (a menu's arrow).
#include <vector>

#include "vcl/types.h"

namespace zelko::vcl {

class TCustomForm;
class TWinControl;

class TScreen {
 public:
  // Forms of the process, in creation order.
  const std::vector<TCustomForm*>& Forms() const { return FormsList; }
  TCustomForm* ActiveForm = nullptr;
  TWinControl* ActiveControl = nullptr;

  TCursor Cursor() const { return CursorValue; }
  // Takes effect at once; crDefault hands the cursor back to the controls.
  void SetCursor(TCursor cursor);

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  std::vector<TCustomForm*> FormsList;
  TCursor CursorValue = crDefault;
};

TScreen& Screen();

}  // namespace zelko::vcl
