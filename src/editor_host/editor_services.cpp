#include "editor_host/editor_services.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "controls/quick_controls.h"
#include "editor_host/editor_owner.h"
#include "menus/quick_menu.h"
#include "platform/window.h"
#include "services/gui_hooks.h"
#include "services/timing/anim_steps.h"
#include "vcl/application.h"
#include "vcl/guarded.h"
#include "vcl/hints.h"
#include "vcl/menus.h"
#include "vcl/win_control.h"
#include "vcl/window_calls.h"

namespace zelko {
namespace {

TParamControlQuery gParamQuery = nullptr;
// Set once an editor was shown: before that no step was registered, and releasing an instance
// must not wake the ticker (and its window) just to remove nothing.
bool gStepsRegistered = false;

// Where the hint tick last saw the pointer, and the input count then. While neither changes
// the step is quiet: the next pointer or key message wakes the ticker.
struct THintRest {
  bool Known = false;
  platform::Point Point;
  uint32_t Inputs = 0;
} gHintRest;

// A function-local object: an instance may be released as the module's globals go.
std::vector<TEditorOwner*>& EditorList() {
  static std::vector<TEditorOwner*> list;
  return list;
}

bool Contains(const std::vector<TEditorOwner*>& list, const TEditorOwner* owner) {
  return std::find(list.begin(), list.end(), owner) != list.end();
}

void Leave(std::vector<TEditorOwner*>& list, const TEditorOwner* owner) {
  list.erase(std::remove(list.begin(), list.end(), owner), list.end());
}

// The hint follows the pointer on the ticker, and at once when a popup menu closes: the
// control under the pointer then takes the hint before a command the menu posted runs, however
// the ticker's next tick falls.
int gMenuClosedHook = 0;

// The control under the point takes the hint, unless the mouse is held.
void TakeHintAt(vcl::TPoint point) {
  vcl::Guarded([point] {
    if (vcl::CaptureControl() || controls::CapturedControl()) return;
    vcl::TControl* c = vcl::TWinControl::FindVCLWindow(point, true);
    if (!c) return;
    auto& app = vcl::Application();
    app.HintControl = c;
    app.SetHint(c->Hint);
  });
}

// The hint tick and the menus' hand-off run only while some editor is shown.
void StopHintsOnceNoEditorShows() {
  if (!EditorList().empty()) return;
  RemoveAnimStep(&HintTick, nullptr);
  if (!gMenuClosedHook) return;
  GuiHooks().PopupMenuClosed.Remove(gMenuClosedHook);
  gMenuClosedHook = 0;
}

}  // namespace

void SetParamControlQuery(TParamControlQuery query) { gParamQuery = query; }

const std::vector<TEditorOwner*>& ShownEditors() { return EditorList(); }

void EditorShown(TEditorOwner* owner) {
  auto& list = EditorList();
  gStepsRegistered = true;
  if (list.empty()) {
    gHintRest = {};
    AddAnimStep(false, &HintTick, nullptr);
  }
  if (!gMenuClosedHook)
    gMenuClosedHook = GuiHooks().PopupMenuClosed.Add([] { TakeHintAt(vcl::window_calls::CursorPos()); });
  if (!Contains(list, owner)) list.push_back(owner);
  AddAnimStep(false, &EditorTickStep, owner);
  SetAnimStepQuiet(&EditorTickStep, owner, !owner->EditorTickBusy);
}

void EditorHidden(TEditorOwner* owner) {
  auto& list = EditorList();
  if (!owner->KeepEditorTick) RemoveAnimStep(&EditorTickStep, owner);
  Leave(list, owner);
  StopHintsOnceNoEditorShows();
}

bool EditorClientSize(TEditorOwner* owner, int32_t& width, int32_t& height) {
  const WindowHandle window = owner->EditorWindow();
  if (!window) return false;
  const platform::Rect client = platform::ClientRect(window);
  width = client.Width();
  height = client.Height();
  return true;
}

bool NavigateOpenMenu(int32_t command, int32_t direction) {
  menus::TQuickPopupMenu* menu = menus::OpenMenu();
  return menu && menu->NavigateMenu(command, direction);
}

void ReleaseEditorServices(TEditorOwner* owner) {
  auto& list = EditorList();
  Leave(list, owner);
  if (!gStepsRegistered) return;
  RemoveAnimStepsOf(owner);
  StopHintsOnceNoEditorShows();
}

void ZELKO_STDCALL EditorTickStep(void* data) {
  vcl::Guarded([&] { static_cast<TEditorOwner*>(data)->EditorTick(); });
}

void ZELKO_STDCALL HintTick(void*) {
  // While a menu is open the pointer is the menu's: its windows carry no hint, and whether a
  // tick falls between the menu's opening and the next move is the clock's choice. The hint
  // follows again when the menu closes (PopupMenuClosed).
  if (menus::OpenMenu()) return;
  // Run by the ticker, the step's tick message carries where the pointer was when it was
  // posted, at most a tick ago; asking again costs several round trips to the window server.
  if (AnimElapsedTicks() > 0) {
    const platform::Point p = platform::LastMessageCursor();
    // Quiet while the pointer rests and no input came: the ticker may then sleep until input.
    const uint32_t inputs = AnimInputCount();
    const bool rests =
        gHintRest.Known && p.X == gHintRest.Point.X && p.Y == gHintRest.Point.Y && inputs == gHintRest.Inputs;
    gHintRest = {true, p, inputs};
    SetAnimStepQuiet(&HintTick, nullptr, rests);
    TakeHintAt({p.X, p.Y});
  } else {
    TakeHintAt(vcl::window_calls::CursorPos());
  }
}

void AppHint(vcl::TObject*) {
  auto* list = &EditorList();
  if (list->empty()) return;
  auto& app = vcl::Application();
  const vcl::TControl* h = app.HintControl;
  size_t target = 0;
  bool shown = false;
  if (h) {
    for (size_t i = list->size(); i-- > 0;) {
      TEditorOwner* p = (*list)[i];
      if (!p->HintsOn || !EditorContainsControl(p, h)) continue;
      target = i;
      int32_t value = 0;
      if (gParamQuery && gParamQuery(h, &value) && !app.Hint().empty()) {
        const int32_t param = p->ParamIndexOfControl(h);
        if (param >= 0) {
          p->ShowParamHint(param, value);
          shown = true;
        }
      }
      break;
    }
  }
  // The hint's receiver may have changed the list; the target is looked up again.
  if (!shown && target < list->size()) (*list)[target]->SendHintText(vcl::LongHint(app.Hint()), u"");
}

bool EditorContainsControl(TEditorOwner* owner, const vcl::TControl* control) {
  const vcl::TComponent* root = owner->EditorRoot();
  if (!root || !control) return false;
  if (control->Owner() == root) return true;
  const WindowHandle editor = owner->EditorWindow();
  if (!editor) return false;
  const vcl::TWinControl* w = dynamic_cast<const vcl::TWinControl*>(control);
  if (!w) w = control->Parent();
  // A control without a window yet cannot sit inside the editor's window.
  if (!w || !w->HandleAllocated()) return false;
  const WindowHandle handle = const_cast<vcl::TWinControl*>(w)->Handle();
  return handle == editor || platform::IsDescendant(editor, handle);
}

void AddHostParamMenu(TEditorOwner* owner, vcl::TMenuItem* menu, int32_t paramIndex, const vcl::TNotifyEvent& onClick,
                      int keepCount) {
  if (!menu) return;
  keepCount = std::max(0, keepCount);
  if (keepCount > 0 && keepCount <= menu->Count() && menu->Items(keepCount - 1)->IsLine())
    menu->Items(keepCount - 1)->Visible = false;
  while (menu->Count() > keepCount) menu->Delete(menu->Count() - 1);
  for (int32_t n = 0;; ++n) {
    std::u16string name;
    uint32_t flags = 0;
    if (!owner->HostMenuEntry(paramIndex, n, name, flags)) break;
    auto* item = new vcl::TMenuItem(nullptr);
    item->Caption = std::move(name);
    item->Tag = n;
    item->Checked = (flags & 2) != 0;
    item->Enabled = (flags & 1) == 0;
    item->OnClick = onClick;
    menu->Add(item);
  }
}

int32_t TEditorOwner::ParamIndexOfControl(const vcl::TComponent* control) {
  const vcl::TComponent* root = EditorRoot();
  if (control && root && control->Owner() == root) return control->Tag;
  return -1;
}

}  // namespace zelko
