#include "plugin/editor_services.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "controls/quick_controls.h"
#include "graphics/dib.h"
#include "menus/quick_menu.h"
#include "platform/window.h"
#include "plugin/plug_base.h"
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

// Null until SetParamControlQuery is called; while it is null, AppHint sends every hint as plain
// text.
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

// Null without a helper. ShowEditor and HideEditor reach the list through the helper directly, so
// they need it to exist.
std::vector<TZelkoPlugBase*>* ShownEditors() {
  TPlugHelper* helper = PlugHelper();
  return helper ? &helper->EditorList : nullptr;
}

bool Contains(const std::vector<TZelkoPlugBase*>& list, const TZelkoPlugBase* plug) {
  return std::find(list.begin(), list.end(), plug) != list.end();
}

void Leave(std::vector<TZelkoPlugBase*>& list, const TZelkoPlugBase* plug) {
  list.erase(std::remove(list.begin(), list.end(), plug), list.end());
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

void StopHintAfterMenus() {
  if (!gMenuClosedHook) return;
  GuiHooks().PopupMenuClosed.Remove(gMenuClosedHook);
  gMenuClosedHook = 0;
}

void ShowEditor(TZelkoPlugBase* plug) {
  auto& list = PlugHelper()->EditorList;
  gStepsRegistered = true;
  if (list.empty()) {
    gHintRest = {};
    AddAnimStep(false, &HintTick, nullptr);
  }
  if (!gMenuClosedHook)
    gMenuClosedHook = GuiHooks().PopupMenuClosed.Add([] { TakeHintAt(vcl::window_calls::CursorPos()); });
  if (!Contains(list, plug)) list.push_back(plug);
  AddAnimStep(false, &EditorTickStep, plug);
  SetAnimStepQuiet(&EditorTickStep, plug, !plug->EditorTickBusy);
}

void HideEditor(TZelkoPlugBase* plug) {
  auto& list = PlugHelper()->EditorList;
  if (!plug->KeepEditorTick) RemoveAnimStep(&EditorTickStep, plug);
  Leave(list, plug);
  if (list.empty()) {
    RemoveAnimStep(&HintTick, nullptr);
    StopHintAfterMenus();
  }
}

// Both arguments are addresses in the host, and either may be 0. A client area of 600 by 400 gives
// 600, 400, 600, 400 in rect and 1, 1 in pair; without an editor window neither is written.
void AnswerEditorSize(TZelkoPlugBase* plug, HostInt rect, HostInt pair) {
  const WindowHandle window = plug->Interface()->EditorWindow;
  if (!window) return;
  const platform::Rect client = platform::ClientRect(window);
  if (auto* r = reinterpret_cast<int32_t*>(rect)) {
    r[0] = r[2] = client.Width();
    r[1] = r[3] = client.Height();
  }
  if (auto* p = reinterpret_cast<int32_t*>(pair)) p[0] = p[1] = 1;
}

// The control the image shows: the editor window's own, or its first child of the control
// base's windowed kind when the window belongs to some other kind of control.
vcl::TControl* ImageControl(WindowHandle window) {
  vcl::TWinControl* owner = vcl::TWinControl::FindControl(window);
  if (!owner || dynamic_cast<controls::TQuickWinControl*>(owner)) return owner;
  for (vcl::TControl* child : owner->ControlList())
    if (dynamic_cast<controls::TQuickWinControl*>(child)) return child;
  return nullptr;
}

void DrawEditorImage(TZelkoPlugBase* plug, TEditorImageRequest* request) {
  const WindowHandle window = plug->Interface()->EditorWindow;
  // Width is also the answer, so a request that arrives with a width already set is left as it is.
  if (!window || !request || request->Width != 0) return;
  plug->ImageTaken = true;
  vcl::TControl* control = ImageControl(window);
  if (!control) return;
  const int width = std::max(0, std::min(control->Width(), request->MaxWidth));
  const int height = std::max(0, std::min(control->Height(), request->MaxHeight));
  request->Width = width;
  request->Height = height;
  // The size is stored by now, so a request without Bits still learns how large the image would
  // be.
  if (width == 0 || height == 0 || !request->Bits) return;
  graphics::TDIB surface(width, height, 32, true);
  // A container is pictured with its children, as its window shows it.
  if (auto* container = dynamic_cast<controls::TQuickCustomControl*>(control)) {
    surface.SetClipRect({0, 0, width, height}, 1);
    container->PaintContainer(nullptr, &surface, nullptr);
  } else {
    controls::PaintControlTo(control, surface, 0, 0);
  }
  // The host's rows are packed 24-bit pixels, bottom row first.
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = surface.ScanLine(y);
    uint8_t* dst = request->Bits + static_cast<size_t>(height - 1 - y) * 3 * width;
    for (int x = 0; x < width; ++x) {
      dst[3 * x + 0] = src[4 * x + 0];
      dst[3 * x + 1] = src[4 * x + 1];
      dst[3 * x + 2] = src[4 * x + 2];
    }
  }
}

int32_t NavigateOpenMenu(int32_t command, int32_t direction) {
  menus::TQuickPopupMenu* menu = menus::OpenMenu();
  return menu && menu->NavigateMenu(command, direction) ? 1 : 0;
}

}  // namespace

void SetParamControlQuery(TParamControlQuery query) { gParamQuery = query; }

// The meaning of index and value depends on the request: for PR_Editor a nonzero value shows and 0
// hides, for PR_EditorSize they are the two addresses to fill, for PR_NavigateMenu command and
// direction. Only menu navigation can return something other than 0.
int32_t HandleEditorRequest(TZelkoPlugBase* plug, int32_t id, HostInt index, HostInt value) {
  switch (id) {
    case PR_Editor:
      if (value != 0)
        ShowEditor(plug);
      else
        HideEditor(plug);
      return 0;
    case PR_EditorSize:
      AnswerEditorSize(plug, index, value);
      return 0;
    case PR_NavigateMenu:
      return NavigateOpenMenu(static_cast<int32_t>(index), static_cast<int32_t>(value));
    case PR_EditorImage:
      DrawEditorImage(plug, reinterpret_cast<TEditorImageRequest*>(value));
      return 0;
    default:
      return 0;
  }
}

void ReleaseEditorServices(TZelkoPlugBase* plug) {
  auto* list = ShownEditors();
  if (list) Leave(*list, plug);
  if (!gStepsRegistered) return;
  RemoveAnimStepsOf(plug);
  // The hint tick runs only while some editor is shown.
  if (!list || list->empty()) {
    RemoveAnimStep(&HintTick, nullptr);
    StopHintAfterMenus();
  }
}

void ZELKO_STDCALL EditorTickStep(void* data) {
  vcl::Guarded([&] { static_cast<TZelkoPlugBase*>(data)->EditorTick(); });
}

void ZELKO_STDCALL HintTick(void*) {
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
  auto* list = ShownEditors();
  if (!list || list->empty()) return;
  auto& app = vcl::Application();
  const vcl::TControl* h = app.HintControl;
  size_t target = 0;
  bool shown = false;
  if (h) {
    for (size_t i = list->size(); i-- > 0;) {
      TZelkoPlugBase* p = (*list)[i];
      if (!p->HintsOn || !EditorContainsControl(p, h)) continue;
      target = i;
      int32_t value = 0;
      if (gParamQuery && gParamQuery(h, &value) && !app.Hint().empty()) {
        const int32_t param = p->ParamIndexOfControl(h);
        if (param >= 0) {
          p->ApplyParam(param, value, PF_Hint);
          shown = true;
        }
      }
      break;
    }
  }
  // ApplyParam may have changed the list; the target is looked up again.
  if (!shown && target < list->size()) (*list)[target]->SendHintText(vcl::LongHint(app.Hint()), u"");
}

// A control owned by the editor form belongs to it at once. Otherwise windows decide: the
// control's own, or its parent's when it has none, must be the editor window or lie below it.
bool EditorContainsControl(TZelkoPlugBase* plug, const vcl::TControl* control) {
  if (!plug->EditorForm || !control) return false;
  if (control->Owner() == plug->EditorForm.get()) return true;
  const WindowHandle editor = plug->Interface()->EditorWindow;
  if (!editor) return false;
  const vcl::TWinControl* w = dynamic_cast<const vcl::TWinControl*>(control);
  if (!w) w = control->Parent();
  // A control without a window yet cannot sit inside the editor's window.
  if (!w || !w->HandleAllocated()) return false;
  const WindowHandle handle = const_cast<vcl::TWinControl*>(w)->Handle();
  return handle == editor || platform::IsDescendant(editor, handle);
}

void AddHostParamMenu(TZelkoPlugBase* plug, vcl::TMenuItem* menu, int32_t paramIndex, const vcl::TNotifyEvent& onClick,
                      int keepCount) {
  if (!menu) return;
  keepCount = std::max(0, keepCount);
  if (keepCount > 0 && keepCount <= menu->Count() && menu->Items(keepCount - 1)->IsLine())
    menu->Items(keepCount - 1)->Visible = false;
  while (menu->Count() > keepCount) menu->Delete(menu->Count() - 1);
  for (int32_t n = 0;; ++n) {
    const auto* entry =
        reinterpret_cast<const THostParamMenuEntry*>(plug->HostRequest(HR_ParamMenuEntry, paramIndex, n));
    if (!entry) break;
    auto* item = new vcl::TMenuItem(nullptr);
    item->Caption = Utf8ToUtf16(entry->Name ? entry->Name : "");
    item->Tag = n;
    item->Checked = (entry->Flags & 2) != 0;
    item->Enabled = (entry->Flags & 1) == 0;
    item->OnClick = onClick;
    menu->Add(item);
  }
}

}  // namespace zelko
