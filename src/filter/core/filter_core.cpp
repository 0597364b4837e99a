// The filter behind the format-free core: its parameters, state, rate and audio are the
// format-free filter's (TFilterEffect) own calls. The editor and the parameters' names still
// come from the binary interface's framework, so the core holds the filter as that interface
// makes it, with a host object of our own that passes the editor's calls to the format.
#include <exception>
#include <string>

#include "base/text.h"
#include "core/effect_core.h"
#include "filter/filter_plugin.h"
#include "plugin/module_services.h"
#include "plugin/plug_base.h"
#include "plugin_abi/host_abi.h"

namespace zelko::core {
namespace {

class TFilterCore;

// The host object the filter calls; Owner is the core it belongs to.
struct TCoreHost {
  THostObject Object{};
  TFilterCore* Owner = nullptr;
};

// The filter with the editor's CENTER switch reported to the core's format as well.
class TCorePlug final : public TTestPlug {
 public:
  explicit TCorePlug(TCoreHost* host) : TTestPlug(&host->Object, 1), Host(host) {}
  void CenterSwitchedByUser(bool on) override;
  void ShowCenter(bool on) {
    Center.store(on, std::memory_order_relaxed);
    MoveCenterSwitch(on);
  }

 private:
  TCoreHost* Host;
};

class TFilterCore final : public IEffectCore {
 public:
  explicit TFilterCore(int32_t rate) {
    Host.Object.Ops = &kHostOps;
    Host.Owner = this;
    Plug = std::make_unique<TCorePlug>(&Host);
    SetSampleRate(rate);
  }

  int ParamCount() const override { return kNumParams; }

  TParamInfo ParamInfo(int index) const override {
    if (index < 0 || index >= kNumParams) return {};
    const TParamSpec& spec = Plug->Spec(index);
    return {spec.Min, spec.Max, spec.Initial, spec.Max - spec.Min == 1, Plug->DisplayName(index)};
  }

  int32_t ParamValue(int index) const override { return index < 0 || index >= kNumParams ? 0 : Plug->Param(index); }
  std::u16string ParamValueText(int index) const override {
    return index < 0 || index >= kNumParams ? std::u16string() : Plug->ValueText(index);
  }
  void SetParam(int index, int32_t value) override {
    if (index >= 0 && index < kNumParams) Plug->StoreParam(index, value);
  }

  bool Center() const override { return Plug->Center.load(std::memory_order_relaxed); }
  void SetCenter(bool on) override { Plug->Center.store(on, std::memory_order_relaxed); }

  std::vector<uint8_t> SaveState() override {
    uint8_t block[kStateSizeV2];
    Plug->SaveState(block);
    return std::vector<uint8_t>(block, block + sizeof block);
  }

  bool LoadState(const uint8_t* data, size_t size) override { return Plug->TakeState(data, size); }

  void SetSampleRate(int32_t rate) override { Plug->SetSampleRate(rate); }

  void Render(const float* src, float* dst, int32_t frames) override { Plug->Render(src, dst, frames); }
  void RenderChannels(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
    Plug->RenderChannels(inL, inR, outL, outR, frames);
  }

  bool AttachEditor(void* parentWindow, IEditorCallbacks* callbacks) override {
    if (!parentWindow) return false;
    Callbacks = callbacks;
    // The audio path stores values without moving the hidden controls: they catch up here.
    Plug->MoveAllControls();
    Plug->HandleRequest(PR_Editor, 0, reinterpret_cast<HostInt>(parentWindow));
    return true;
  }

  void DetachEditor() override {
    Plug->HandleRequest(PR_Editor, 0, 0);
    Callbacks = nullptr;
  }

  void MoveParamControl(int index, int32_t value) override {
    Plug->ApplyParam(index, value, PF_Store | PF_MoveControl);
  }
  void MoveCenterControl(bool on) override { Plug->ShowCenter(on); }

  bool EditorSize(int32_t& width, int32_t& height) override {
    int32_t rect[4] = {0, 0, 0, 0};
    if (Callbacks) Plug->HandleRequest(PR_EditorSize, reinterpret_cast<HostInt>(rect), 0);
    width = rect[0];
    height = rect[1];
    return width > 0 && height > 0;
  }

  void CenterSwitched(bool on) {
    if (Callbacks) Callbacks->CenterChangedByUser(on);
  }

 private:
  static TFilterCore* Of(THostObject* host) { return reinterpret_cast<TCoreHost*>(host)->Owner; }

  static HostInt ZELKO_STDCALL HostRequest(THostObject* host, int32_t, int32_t id, HostInt index, HostInt value) {
    TFilterCore* self = Of(host);
    if (!self || !self->Callbacks) return 0;
    switch (id) {
      case HR_ParamMenuEntry: {
        std::u16string name;
        uint32_t flags = 0;
        if (!self->Callbacks->HostMenuEntry(static_cast<int>(index), static_cast<int>(value), name, flags)) return 0;
        self->MenuName = Utf16ToUtf8(name);
        self->MenuEntry = {self->MenuName.c_str(), static_cast<int32_t>(flags)};
        return reinterpret_cast<HostInt>(&self->MenuEntry);
      }
      case HR_ChooseParamEntry:
        self->Callbacks->HostMenuEntryChosen(static_cast<int>(index), static_cast<int>(value));
        return 0;
      default:
        return 0;
    }
  }

  static void ZELKO_STDCALL NotifyParamChange(THostObject* host, int32_t, int32_t index, int32_t value) {
    TFilterCore* self = Of(host);
    if (self && self->Callbacks) self->Callbacks->ParamChangedByUser(index, value);
  }

  static void ZELKO_STDCALL ShowHostHint(THostObject* host, int32_t, const char* text) {
    TFilterCore* self = Of(host);
    if (self && self->Callbacks && text) self->Callbacks->HintText(Utf8ToUtf16(text));
  }

  static constexpr THostOps kHostOps = {HostRequest, NotifyParamChange, ShowHostHint};

  TCoreHost Host;  // first: the filter calls it while it is being built
  IEditorCallbacks* Callbacks = nullptr;
  std::string MenuName;
  THostParamMenuEntry MenuEntry{};
  std::unique_ptr<TCorePlug> Plug;
};

void TCorePlug::CenterSwitchedByUser(bool on) {
  TTestPlug::CenterSwitchedByUser(on);
  if (Host->Owner) Host->Owner->CenterSwitched(on);
}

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
    StartEditorServices(pixelsPerInch);
    return std::make_unique<TFilterCore>(0);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void EndFilterCores() noexcept {
  // The framework's process-wide part starts with the first instance and ends here, as the
  // binary interface's module end ends it; so do the editor's services, which a later editor
  // core starts again (at its own density).
  if (PlugHelper() && PlugHelper()->PlugList.empty()) {
    LibraryEnd();
    StopModuleServices();
  }
}

}  // namespace zelko::core
