/*
 * Keeps the process-wide record of forms and cursors: forms enter and leave the list through calls
 * reserved for TCustomForm, and cursor changes go straight to the platform.
 */
#include "vcl/screen.h"

#include <algorithm>

#include "base/os/module_end.h"
#include "vcl/window_calls.h"

namespace zelko::vcl {

TScreen& Screen() {
  // Never destroyed at process exit, like the application object: forms may outlive the
  // statics. An unload frees it.
  static TScreen& screen = platform::KeepToModuleUnload(new TScreen);
  return screen;
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == CursorValue) return;
  CursorValue = cursor;
  // CursorValue keeps crDefault while the platform is given the arrow.
  window_calls::SetCursorShape(cursor == crDefault ? crArrow : cursor);
}

void* TScreen::Cursors(TCursor cursor) const {
  const auto own = OwnCursors.find(cursor);
  return own != OwnCursors.end() ? own->second : window_calls::SystemCursorHandle(cursor);
}

void TScreen::SetCursors(TCursor cursor, void* handle) {
  if (handle)
    OwnCursors[cursor] = handle;
  else
    OwnCursors.erase(cursor);
}

void TScreen::AddForm(TCustomForm* form) { FormsList.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  FormsList.erase(std::remove(FormsList.begin(), FormsList.end(), form), FormsList.end());
  // ActiveForm is cleared with the list entry, so it does not point to a form that has left.
  if (ActiveForm == form) ActiveForm = nullptr;
}

}  // namespace zelko::vcl
