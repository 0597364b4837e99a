#pragma once
// The framework's editor side, shared by every instance of the library: the host's editor
// requests (show and hide, size, menu navigation, image), the list of shown editors, the
// tracking of the control under the mouse while any editor is shown, and the routing of each
// hint to the instance whose editor holds the control. Interface thread only; nothing here
// is locked.
#include <cstdint>

#include "anim_ticker_abi.h"
#include "plugin_abi/host_abi.h"
#include "vcl/events.h"

namespace zelko::vcl {
class TControl;
class TMenuItem;
class TObject;
}  // namespace zelko::vcl

namespace zelko {

class TZelkoPlugBase;

// PR_Editor, PR_EditorSize, PR_NavigateMenu and PR_EditorImage (the framework passes them
// here); their results.
int32_t HandleEditorRequest(TZelkoPlugBase* plug, int32_t id, HostInt index, HostInt value);
// The instance goes: its ticker steps and its place among the shown editors.
void ReleaseEditorServices(TZelkoPlugBase* plug);

// The ticker step registered exactly while some editor is shown: makes the control under the
// cursor the application's hint control, unless the mouse is captured. Run by the ticker it is
// quiet (SetAnimStepQuiet) while the pointer rests and no pointer or key message came.
void ZELKO_STDCALL HintTick(void* data);
// The step that calls an instance's EditorTick; its data is the instance. Quiet unless the
// instance's EditorTickBusy is set.
void ZELKO_STDCALL EditorTickStep(void* data);
// The application's hint event: the hint goes to the last shown editor holding the hint
// control, as a parameter's description when it is a parameter control.
void AppHint(vcl::TObject* sender);

bool EditorContainsControl(TZelkoPlugBase* plug, const vcl::TControl* control);

// Keeps the first keepCount items of menu (hiding item keepCount - 1 when it is a separator)
// and appends the host's own entries for the parameter, tagged with their entry number.
void AddHostParamMenu(TZelkoPlugBase* plug, vcl::TMenuItem* menu, int32_t paramIndex, const vcl::TNotifyEvent& onClick,
                      int keepCount);

// The editor layer tells the services which controls are parameter controls.
// A parameter control (a selector) answers true with its current value.
using TParamControlQuery = bool (*)(const vcl::TControl* control, int32_t* value);
void SetParamControlQuery(TParamControlQuery query);

}  // namespace zelko
