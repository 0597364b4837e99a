// The filter's side of its editor: the form it makes, the controls it moves, the panel it
// hands to the host's window.
#include "editor_host/editor_services.h"
#include "filter/editor/synth_editor_form.h"
#include "filter/filter_plugin.h"
#include "forms/hosting.h"

namespace zelko {
namespace {

// The downcast is unchecked and holds because CreateEditor puts a TSynthEditorForm into
// EditorForm.
editor::TSynthEditorForm* FormOf(const TZelkoPlugBase* plug) {
  return static_cast<editor::TSynthEditorForm*>(plug->EditorForm.get());
}

}  // namespace

// Must run before ApplyAllParams, which fetches the ParamValues filled here and stores them again
// to set the audio targets.
void TTestPlug::CreateEditor() {
  SetParamControlQuery(&editor::QueryParamControl);
  auto* form = vcl::CreateForm<editor::TSynthEditorForm>(nullptr);
  form->Owner = this;
  EditorForm.reset(form);
  // Writes the raw values only, no targets; an index without a control keeps its table value, such
  // as 205 for resonance.
  for (int i = 0; i < kNumParams; ++i)
    if (form->Controls[i]) ParamValues[i] = form->Controls[i]->Value();
}

std::u16string TTestPlug::ParamHint(int index) const {
  const editor::TSynthEditorForm* form = FormOf(this);
  if (!form || index < 0 || index >= kNumParams || !form->Controls[index]) return {};
  return form->Controls[index]->Hint;
}

void TTestPlug::PlaceEditor(WindowHandle window) {
  editor::TSynthEditorForm* form = FormOf(this);
  if (!form) return;
  if (window)
    editor::ShowInWindow(form->SynthPanel, window);
  else
    editor::AttachToHolder(form->SynthPanel, nullptr, form);
  // Read after the move, so the host gets the panel's handle in its new place.
  Iface.EditorWindow = form->SynthPanel->Handle();
}

void TTestPlug::MoveControl(int index, int32_t value) {
  if (editor::TSynthEditorForm* form = FormOf(this)) form->MoveControl(index, value);
}

// Moves the switch alone, without notifying; the Center flag the audio reads is stored elsewhere.
void TTestPlug::MoveCenterSwitch(bool on) {
  if (editor::TSynthEditorForm* form = FormOf(this)) form->CenterSelector->ChangeValue(on ? 1 : 0, false);
}

}  // namespace zelko
