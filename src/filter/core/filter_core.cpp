// The filter behind the format-free core: its parameters, state, rate and audio are the
// format-free filter's (TFilterEffect) own calls, and the core owns the editor as the editors'
// services see an owner, passing the editor's calls to its format. The editor form is made
// when an editor is first attached; the parameters' names and value texts need none.
#include <atomic>
#include <exception>
#include <memory>
#include <string>

#include "core/effect_core.h"
#include "editor_host/editor_owner.h"
#include "editor_host/editor_services.h"
#include "editor_host/hint_text.h"
#include "editor_host/shared_services.h"
#include "filter/editor/synth_editor_form.h"
#include "filter/effect/filter_effect.h"
#include "forms/hosting.h"
#include "platform/stack.h"
#include "services/translation.h"
#include "vcl/application.h"

namespace zelko::core {
namespace {

// The cores alive, and whether the application object is bound to them (interface thread).
int gCores = 0;
bool gApplicationBound = false;

// The first core binds the shared application object as the binary interface's framework
// binds it to its host: the hint follows the editors' services, and the message loop's idle
// hook runs. The module's end (EndFilterCores) undoes it.
void BindApplication() {
  if (gApplicationBound) return;
  gApplicationBound = true;
  // The first stack capture may load the unwinder: here, not inside a throw on the audio
  // thread.
  void* frame;
  platform::CaptureStackFrames(0, 1, &frame);
  auto& app = vcl::Application();
  app.MainFormOnTaskBar = true;
  app.OnHint = AppHint;
  vcl::FormsIdleHintTracking = false;
}

class TFilterCore final : public IEffectCore, public TEditorOwner {
 public:
  explicit TFilterCore(int32_t rate) {
    // The names as the editor's controls are given them, translated as the form would be now.
    for (int i = 0; i < kNumParams; ++i) Names[i] = StripHintCodes(LongHint(editor::ParamControlHint(i)));
    BindApplication();
    vcl::Application().HookMessageLoop();
    HintsOn = true;
    ++gCores;
    SetSampleRate(rate);
  }

  ~TFilterCore() override {
    // Nothing of the editors' services may reach the core once it goes.
    ReleaseEditorServices(this);
    if (--gCores == 0) vcl::Application().UnhookMessageLoop();
    Form.reset();
  }

  int ParamCount() const override { return kNumParams; }

  TParamInfo ParamInfo(int index) const override {
    if (index < 0 || index >= kNumParams) return {};
    const TParamSpec& spec = TFilterEffect::Spec(index);
    return {spec.Min, spec.Max, spec.Initial, spec.Max - spec.Min == 1, Names[index]};
  }

  int32_t ParamValue(int index) const override { return InRange(index) ? Effect.Param(index) : 0; }
  std::u16string ParamValueText(int index) const override {
    if (!InRange(index)) return {};
    if (index == P_X2) return Tr(Effect.X2() ? u"on" : u"off");
    return std::u16string(static_cast<size_t>(Effect.ValueBars(index)), u'|');
  }
  void SetParam(int index, int32_t value) override {
    if (InRange(index)) Effect.StoreParam(index, value);
  }

  bool Center() const override { return Effect.Center.load(std::memory_order_relaxed); }
  void SetCenter(bool on) override { Effect.Center.store(on, std::memory_order_relaxed); }

  std::vector<uint8_t> SaveState() override {
    uint8_t block[kStateSizeV2];
    Effect.SaveState(block);
    return std::vector<uint8_t>(block, block + sizeof block);
  }

  bool LoadState(const uint8_t* data, size_t size) override {
    if (!Effect.LoadState(data, size)) return false;
    MoveAllControls();
    return true;
  }

  void SetSampleRate(int32_t rate) override { Effect.SetSampleRate(rate); }

  void Render(const float* src, float* dst, int32_t frames) override { Effect.Render(src, dst, frames); }
  void RenderChannels(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
    Effect.RenderChannels(inL, inR, outL, outR, frames);
  }

  bool AttachEditor(void* parentWindow, IEditorCallbacks* callbacks) override {
    if (!parentWindow) return false;
    Callbacks = callbacks;
    if (!Form) MakeForm();
    // The audio path stores values without moving the controls: they catch up here.
    MoveAllControls();
    EditorShown(this);
    editor::ShowInWindow(Form->SynthPanel, static_cast<WindowHandle>(parentWindow));
    Window = Form->SynthPanel->Handle();
    return true;
  }

  void DetachEditor() override {
    EditorHidden(this);
    if (Form) {
      editor::AttachToHolder(Form->SynthPanel, nullptr, Form.get());
      Window = Form->SynthPanel->Handle();
    }
    Callbacks = nullptr;
  }

  void MoveParamControl(int index, int32_t value) override {
    if (!InRange(index)) return;
    Effect.StoreParam(index, value);
    if (Form) Form->MoveControl(index, value);
  }
  void MoveCenterControl(bool on) override {
    SetCenter(on);
    MoveCenterSwitch(on);
  }

  bool EditorSize(int32_t& width, int32_t& height) override {
    width = height = 0;
    if (Callbacks) EditorClientSize(this, width, height);
    return width > 0 && height > 0;
  }

  // The editor's owner.
  vcl::TComponent* EditorRoot() const override { return Form.get(); }
  WindowHandle EditorWindow() const override { return Window; }

  void SendHintText(const std::u16string& value, const std::u16string& prefix) override {
    if (Callbacks) Callbacks->HintText(prefix + value);
  }
  void ShowParamHint(int32_t index, int32_t) override {
    if (InRange(index)) SendHintText(Names[index] + u": " + ParamValueText(index), u"");
  }
  bool HostMenuEntry(int32_t index, int32_t entry, std::u16string& name, uint32_t& flags) override {
    return Callbacks && Callbacks->HostMenuEntry(index, entry, name, flags);
  }
  void HostMenuEntryChosen(int32_t index, int32_t entry) override {
    if (Callbacks) Callbacks->HostMenuEntryChosen(index, entry);
  }
  void ParamChangedByUser(int32_t index, int32_t value) override {
    // The format hears of a user's change before the filter acts on it.
    if (Callbacks) Callbacks->ParamChangedByUser(index, value);
    if (!InRange(index)) return;
    Effect.StoreParam(index, value);
    if (Form) Form->MoveControl(index, value);
    ShowParamHint(index, value);
  }
  void CenterSwitchedByUser(bool on) override {
    SetCenter(on);
    if (Callbacks) Callbacks->CenterChangedByUser(on);
  }

 private:
  static bool InRange(int index) { return index >= 0 && index < kNumParams; }

  // The form at the filter's values: made hidden, it shows when the host's window takes its
  // panel.
  void MakeForm() {
    SetParamControlQuery(&editor::QueryParamControl);
    Form.reset(vcl::CreateForm<editor::TSynthEditorForm>(nullptr));
    Form->Owner = this;
  }

  void MoveAllControls() {
    if (!Form) return;
    MoveCenterSwitch(Center());
    for (int i = 0; i < kNumParams; ++i) Form->MoveControl(i, Effect.Param(i));
  }

  void MoveCenterSwitch(bool on) {
    if (Form) Form->CenterSelector->ChangeValue(on ? 1 : 0, false);
  }

  TFilterEffect Effect;
  std::u16string Names[kNumParams];
  IEditorCallbacks* Callbacks = nullptr;
  std::unique_ptr<editor::TSynthEditorForm> Form;
  WindowHandle Window = nullptr;
};

}  // namespace

std::unique_ptr<IEffectCore> CreateFilterCore(int32_t sampleRate) noexcept {
  try {
    return std::make_unique<TFilterCore>(sampleRate);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<IEffectCore> CreateEditorCore(int32_t pixelsPerInch) noexcept {
  try {
    UseLanguageWithoutHost();
    StartSharedServices(pixelsPerInch);
    return std::make_unique<TFilterCore>(0);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void EndFilterCores() noexcept {
  // What the first core bound and the editor services it started end here, as the binary
  // interface's module end ends them; a later editor core starts them again (at its own
  // density).
  if (gCores != 0) return;
  if (gApplicationBound) {
    auto& app = vcl::Application();
    app.OnHint = nullptr;
    gApplicationBound = false;
  }
  StopSharedServices();
}

}  // namespace zelko::core
