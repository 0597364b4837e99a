// The filter's own editor on the screen: its panel shown in a host window of the headless
// desktop and painted through its paint root into that window, as a WM_PAINT does.
// BM_EditorFullFrame/<ppi>/<cold>: the whole panel invalidated and painted, with the knobs'
// and gauges' pictures taken from their image caches (0), or drawn afresh (1, as on the first
// frame or after a change of look). BM_EditorKnobStep/<ppi>:
// one drag step of the Cutoff knob (the value change, the host told, the gauge moved) and the
// repaint of what that invalidated. frame_share_60Hz is the time over the 1/60 s a 60 Hz
// display leaves for one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "base/abi.h"
#include "base/os/modules.h"
#include "controls/knob_engine.h"
#include "controls/vector_knob.h"
#include "filter/editor/synth_editor_form.h"
#include "filter/filter_plugin.h"
#include "forms/hosting.h"
#include "graphics/font_presets.h"
#include "graphics/renderer_link.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"

extern "C" void* ZELKO_STDCALL A();

namespace zelko {
namespace {

namespace p = platform;

// A host that answers nothing and ignores what it is told.
HostInt ZELKO_STDCALL NoRequest(THostObject*, int32_t, int32_t, HostInt, HostInt) { return 0; }
void ZELKO_STDCALL NoNotify(THostObject*, int32_t, int32_t, int32_t) {}
void ZELKO_STDCALL NoHint(THostObject*, int32_t, const char*) {}
const THostOps kSilentHostOps = {NoRequest, NoNotify, NoHint};

intptr_t HostWindowProc(void*, WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return p::DefaultWindowProc(w, message, wParam, lParam);
}

void StartServices(int ppi) {
  static const bool fonts = [] {
    const std::u16string stage = p::FolderOf(p::ExecutablePath()) + u"../stage/";
    graphics::InitFonts({stage + p::LibraryFileName(u"RizazAdivAzore")}, stage);
    p::RegisterWindowClass(p::WindowClass{u"ZelkoBenchHost", 0, HostWindowProc, nullptr});
    return true;
  }();
  (void)fonts;
  graphics::SetRendererFactory(reinterpret_cast<void*>(&A));
  ApplyPPI(ppi, ppi, ppi, ppi, ppi);
  graphics::SetRendererDensity(MainMetrics->TruePPI);
}

// One instance with its editor shown in a host window of its size.
struct ShownEditor {
  explicit ShownEditor(int ppi) {
    StartServices(ppi);
    Plug = std::make_unique<TTestPlug>(&Host, 1);
    Form = static_cast<editor::TSynthEditorForm*>(Plug->EditorForm.get());
    Panel = Form->SynthPanel;
    Window = p::CreateWindowOfClass(p::WindowCreation{u"ZelkoBenchHost", u"host", p::WS_POPUP | p::WS_VISIBLE, 0, 0, 0,
                                                      Panel->Width(), Panel->Height(), nullptr, nullptr});
    editor::ShowInWindow(Panel, Window);
    p::UpdateWindowNow(Panel->Handle());
  }
  ~ShownEditor() {
    editor::AttachToHolder(Panel, nullptr, Form);
    Plug.reset();
    p::DestroyWindowHandle(Window);
    graphics::SetRendererFactory(nullptr);
  }
  THostObject Host{&kSilentHostOps, {0, 0}, nullptr};
  std::unique_ptr<TTestPlug> Plug;
  editor::TSynthEditorForm* Form = nullptr;
  vcl::TWinControl* Panel = nullptr;
  WindowHandle Window = nullptr;
};

// The mean time of an iteration over the 1/60 s of a 60 Hz frame, from the loop's own clock.
class FrameShare {
 public:
  FrameShare() : Start(std::chrono::steady_clock::now()) {}
  void Report(benchmark::State& state, const ShownEditor& e) const {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - Start;
    if (state.iterations() > 0) state.counters["frame_share_60Hz"] = took.count() / double(state.iterations()) * 60;
    state.counters["ppi"] = MainMetrics->PPI;
    state.counters["width"] = e.Panel->Width();
  }

 private:
  std::chrono::steady_clock::time_point Start;
};

void BM_EditorFullFrame(benchmark::State& state) {
  ShownEditor e(int(state.range(0)));
  const bool cold = state.range(1) != 0;
  std::vector<controls::TBaseVectorWheel*> painted;
  for (int i = 0; i < e.Panel->ControlCount(); ++i)
    if (auto* w = dynamic_cast<controls::TBaseVectorWheel*>(e.Panel->Controls(i))) painted.push_back(w);
  const FrameShare share;
  for (auto _ : state) {
    if (cold)
      for (controls::TBaseVectorWheel* w : painted) w->ReleaseImageCache();
    p::InvalidateWindowRect(e.Panel->Handle(), nullptr, false);
    p::UpdateWindowNow(e.Panel->Handle());
  }
  share.Report(state, e);
}
BENCHMARK(BM_EditorFullFrame)->ArgsProduct({{96, 192}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_EditorKnobStep(benchmark::State& state) {
  ShownEditor e(int(state.range(0)));
  auto* knob = dynamic_cast<controls::TCustomWheel*>(e.Form->Controls[0]);
  auto* gauge = dynamic_cast<controls::TCustomWheel*>(e.Form->Controls[6]);
  if (!knob || !gauge) return state.SkipWithError("no cutoff knob and gauge");
  int32_t value = 512, dir = 1;
  const FrameShare share;
  for (auto _ : state) {
    // A drag step moves the knob at once and notifies, like a mouse drag does; the gauge's
    // smoothing is brought to its end as its next tick would draw it.
    value += 8 * dir;
    if (value <= 0 || value >= 1024) dir = -dir;
    knob->SetValueInternal(value, true, false);
    gauge->StopSmoothing();
    p::UpdateWindowNow(e.Panel->Handle());
  }
  share.Report(state, e);
}
BENCHMARK(BM_EditorKnobStep)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
