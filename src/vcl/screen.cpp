#include "vcl/screen.h"

#include <algorithm>

#include "vcl/window_calls.h"

namespace zelko::vcl {

TScreen& Screen() {
  // Never destroyed, like the application object: forms may outlive the statics.
  static TScreen& screen = *new TScreen;
  return screen;
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == CursorValue) return;
  CursorValue = cursor;
  window_calls::SetCursorShape(cursor == crDefault ? crArrow : cursor);
}

void TScreen::AddForm(TCustomForm* form) { FormsList.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  FormsList.erase(std::remove(FormsList.begin(), FormsList.end(), form), FormsList.end());
  if (ActiveForm == form) ActiveForm = nullptr;
}

}  // namespace zelko::vcl
