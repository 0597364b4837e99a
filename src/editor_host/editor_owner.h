#pragma once
// TEditorOwner: what the editors' services and an editor form ask of the instance that owns
// the editor, whatever format it serves: the binary interface's plug-in object implements it
// over its host, the format-free core over its format's callbacks. Interface thread only.
#include <cstdint>
#include <string>

#include "base/abi.h"

namespace zelko::vcl {
class TComponent;
}

namespace zelko {

class TEditorOwner {
 public:
  TEditorOwner() = default;
  TEditorOwner(const TEditorOwner&) = delete;
  TEditorOwner& operator=(const TEditorOwner&) = delete;

  // The editor form (its controls are its components) and the window its panel shows in;
  // null while there is none.
  virtual vcl::TComponent* EditorRoot() const = 0;
  virtual WindowHandle EditorWindow() const = 0;

  // A text for the host's hint bar, prefix first.
  virtual void SendHintText(const std::u16string& value, const std::u16string& prefix) = 0;
  // The hint of parameter index's control as the pointer rests on it; value is the control's.
  virtual void ShowParamHint(int32_t index, int32_t value) = 0;
  // The parameter a control of the editor stands for, -1 for none.
  virtual int32_t ParamIndexOfControl(const vcl::TComponent* control);

  // The host's menu entry number entry for a parameter (flags: bit 0 disabled, bit 1
  // checked); false after the last. Then the user's choice of one.
  virtual bool HostMenuEntry(int32_t index, int32_t entry, std::u16string& name, uint32_t& flags) = 0;
  virtual void HostMenuEntryChosen(int32_t index, int32_t entry) = 0;

  // The user moved a parameter's control: the host hears of it, then the value is stored,
  // the control and its gauge moved and the hint shown.
  virtual void ParamChangedByUser(int32_t index, int32_t value) = 0;
  // The user switched the editor's CENTER switch, which is no parameter.
  virtual void CenterSwitchedByUser(bool on) { (void)on; }

  // Called on every tick of the ticker while the editor is shown.
  virtual void EditorTick() {}

  bool HintsOn = false;
  // The tick step stays registered when the editor is hidden.
  bool KeepEditorTick = false;
  // Set by an instance whose EditorTick has work on every tick. Otherwise its step is quiet:
  // it stays registered, and the ticker may sleep while nothing else needs ticks.
  bool EditorTickBusy = false;

 protected:
  ~TEditorOwner() = default;
};

}  // namespace zelko
