#pragma once
// The screen object: the forms of the process, the active form and control, the cursor that
// overrides every control's own while it is not crDefault (a menu's arrow), and the table of
// the application's own cursors by number.
#include <map>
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

  // The platform cursor shown for a cursor number: the application's own when one is set for
  // it, else the system's (the arrow for numbers it does not know).
  void* Cursors(TCursor cursor) const;
  // Sets (null: removes) the application's own cursor for a number. The caller keeps owning
  // the handle and removes it before destroying it.
  void SetCursors(TCursor cursor, void* handle);

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  std::vector<TCustomForm*> FormsList;
  TCursor CursorValue = crDefault;
  std::map<TCursor, void*> OwnCursors;
};

TScreen& Screen();

}  // namespace zelko::vcl
