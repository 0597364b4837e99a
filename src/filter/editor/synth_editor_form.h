#pragma once
// TSynthEditorForm: the filter's editor, five knobs with gauges, two switches, titles and
// panels on one client panel that the host's window holds. TSynthResModule: the one context
// menu every control of every filter editor shares ("&Reset" and the host's entries).
#include <cstdint>
#include <string>

#include "controls/value_model.h"
#include "editor_host/editor_owner.h"
#include "forms/frameless_form.h"
#include "forms/wallpaper_panel.h"
#include "menus/quick_menu.h"
#include "vcl/data_module.h"

namespace zelko::editor {

class TSynthResModule : public vcl::TDataModule {
 public:
  explicit TSynthResModule(vcl::TComponent* owner) : vcl::TDataModule(owner) {}
  void Describe(vcl::TFormReader& reader) override;

  menus::TQuickPopupMenu* WheelMenu = nullptr;
  vcl::TMenuItem* ResetMenu = nullptr;
  vcl::TMenuItem* N19 = nullptr;

  void SynthResModuleCreate(vcl::TObject* sender);
  void WheelMenuPopup(vcl::TObject* sender);
  void ResetMenuClick(vcl::TObject* sender);
  void EditEventsMenuClick(vcl::TObject* sender);
};

// The process's module, made by the first editor form; null before that.
TSynthResModule* SynthResModule();
// Frees the module as the library unloads.
void FreeSynthResModule();

// Parameter controls are the selectors an editor form collected for parameters 0..5 (the
// CENTER switch and the gauges are not): true with the control's value. The editors' services
// ask it (SetParamControlQuery).
bool QueryParamControl(const vcl::TControl* control, int32_t* value);

// The hint a form gives parameter index's control, translated as the form translates it at
// its creation; empty for an index out of range.
std::u16string ParamControlHint(int index);

inline constexpr int kEditorControlCount = 11;  // 0..5 parameters, 6..10 gauges of 0..4

class TSynthEditorForm : public TPluginSupportForm {
 public:
  explicit TSynthEditorForm(vcl::TComponent* owner);
  void Describe(vcl::TFormReader& reader) override;

  TWPControlForm* SynthPanel = nullptr;
  controls::TSwitchSelector* X2CheckBox = nullptr;
  controls::TSwitchSelector* CenterSelector = nullptr;

  // The instance the editor belongs to: user changes, the CENTER switch and the menu's host
  // entries go there.
  TEditorOwner* Owner = nullptr;
  controls::TCustomSelector* Controls[kEditorControlCount] = {};

  void FormCreate(vcl::TObject* sender);
  void ParamValueChange(vcl::TObject* sender);
  void CenterSelectorChange(vcl::TObject* sender);

  // Moves parameter index's control and, for a knob, its gauge, without change events.
  void MoveControl(int index, int32_t value);
};

}  // namespace zelko::editor
