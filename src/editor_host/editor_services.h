#pragma once
// The editors' services, shared by every instance in the process whatever its format: the
// list of shown editors, the tracking of the control under the mouse while any editor is
// shown, the routing of each hint to the instance whose editor holds the control, the host's
// entries in a parameter's menu. Interface thread only; nothing here is locked.
#include <cstdint>
#include <vector>

#include "anim_ticker_abi.h"
#include "editor_host/editor_owner.h"
#include "vcl/events.h"

namespace zelko::vcl {
class TControl;
class TMenuItem;
class TObject;
}  // namespace zelko::vcl

namespace zelko {

// The owner's editor was shown in a window of the host's, or taken back out.
void EditorShown(TEditorOwner* owner);
void EditorHidden(TEditorOwner* owner);
// The instance goes: its ticker steps and its place among the shown editors.
void ReleaseEditorServices(TEditorOwner* owner);
// The owners whose editor is shown, in the order they were shown.
const std::vector<TEditorOwner*>& ShownEditors();

// The client size of the window the owner's editor shows in; false while it has none.
bool EditorClientSize(TEditorOwner* owner, int32_t& width, int32_t& height);
// Moves through the popup menu that is open, as the host's keys ask; false when none is.
bool NavigateOpenMenu(int32_t command, int32_t direction);

// The ticker step registered exactly while some editor is shown: makes the control under the
// cursor the application's hint control, unless the mouse is captured or a menu is open. Run by
// the ticker it is quiet (SetAnimStepQuiet) while the pointer rests and no pointer or key
// message came.
void ZELKO_STDCALL HintTick(void* data);
// The step that calls an owner's EditorTick; its data is the owner. Quiet unless the owner's
// EditorTickBusy is set.
void ZELKO_STDCALL EditorTickStep(void* data);
// The application's hint event: the hint goes to the last shown editor holding the hint
// control, as a parameter's description when it is a parameter control.
void AppHint(vcl::TObject* sender);

bool EditorContainsControl(TEditorOwner* owner, const vcl::TControl* control);

// Keeps the first keepCount items of menu (hiding item keepCount - 1 when it is a separator)
// and appends the host's own entries for the parameter, tagged with their entry number.
void AddHostParamMenu(TEditorOwner* owner, vcl::TMenuItem* menu, int32_t paramIndex, const vcl::TNotifyEvent& onClick,
                      int keepCount);

// The editor layer tells the services which controls are parameter controls.
// A parameter control (a selector) answers true with its current value.
using TParamControlQuery = bool (*)(const vcl::TControl* control, int32_t* value);
void SetParamControlQuery(TParamControlQuery query);

}  // namespace zelko
