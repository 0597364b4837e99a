// The filter's editor as an LV2 UI: an editor-only core in a window of ours, embedded in the
// host's window or shown on its own. The UI shares nothing with the audio instance but the
// ports: a user's change goes out through the host's write function, a port's value comes in
// through port_event and moves the control without going back out. The host's idle calls run
// the desktop's messages and timers; nothing of ours runs on a thread of its own.
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "base/text.h"
#include "core/effect_core.h"
#include "editor_host/hint_text.h"
#include "lv2/host_mode.h"
#include "platform/idle.h"
#include "platform/messages.h"
#include "platform/presenter.h"
#include "platform/window.h"

namespace zelko::lv2 {
namespace {

namespace p = zelko::platform;

constexpr const char* kUiUri = "urn:zelko:filter#ui";
constexpr const char16_t kTitle[] = u"Zelko Filter";

// The plug-in's ports: the six parameters from 4 on, then CENTER.
constexpr uint32_t kFirstParamPort = 4;
constexpr int kParams = 6;
constexpr uint32_t kCenterPort = kFirstParamPort + kParams;

// Scale factors outside this are no host's real answer.
constexpr float kLeastScale = 0.5f, kMostScale = 8.0f;

// A UI's window class, named after this copy of the library: two bundles loaded at once
// each register their own.
std::u16string WindowClassName() {
  char tag[32];
  std::snprintf(tag, sizeof tag, "%p", reinterpret_cast<const void*>(&WindowClassName));
  return u"ZelkoFilterLv2Ui" + Utf8ToUtf16(tag);
}

class TUi;
int gUis = 0;       // alive: the last one's end ends what the first started
int gNextSlot = 0;  // where the next window goes on a desktop with no host window to hold it

// What the host handed over at instantiation.
struct THostFeatures {
  LV2_URID_Map* Map = nullptr;
  const LV2_Options_Option* Options = nullptr;
  LV2UI_Resize* Resize = nullptr;
  LV2_Log_Log* Log = nullptr;
  uint64_t Parent = 0;
  bool HasParent = false;
};

THostFeatures ReadFeatures(const LV2_Feature* const* features) {
  THostFeatures f;
  for (const LV2_Feature* const* it = features; it && *it; ++it) {
    const char* uri = (*it)->URI;
    if (!uri) continue;
    void* data = (*it)->data;
    if (std::strcmp(uri, LV2_URID__map) == 0) f.Map = static_cast<LV2_URID_Map*>(data);
    if (std::strcmp(uri, LV2_OPTIONS__options) == 0) f.Options = static_cast<const LV2_Options_Option*>(data);
    if (std::strcmp(uri, LV2_UI__resize) == 0) f.Resize = static_cast<LV2UI_Resize*>(data);
    if (std::strcmp(uri, LV2_LOG__log) == 0) f.Log = static_cast<LV2_Log_Log*>(data);
    // Some hosts pass the feature with no window when they have none to give.
    if (std::strcmp(uri, LV2_UI__parent) == 0 && data) {
      f.Parent = reinterpret_cast<uintptr_t>(data);
      f.HasParent = true;
    }
  }
  return f;
}

// The host's scale factor as a density (96 at 1); 0 when it gives none that makes sense.
int32_t DensityOf(const THostFeatures& f) {
  if (!f.Map || !f.Options || !f.Map->map) return 0;
  const LV2_URID scale = f.Map->map(f.Map->handle, LV2_UI__scaleFactor);
  const LV2_URID atomFloat = f.Map->map(f.Map->handle, LV2_ATOM__Float);
  const LV2_URID atomDouble = f.Map->map(f.Map->handle, LV2_ATOM__Double);
  for (const LV2_Options_Option* o = f.Options; o->key || o->value; ++o) {
    if (o->key != scale || !o->value) continue;
    double v = 0;
    if (o->type == atomFloat && o->size == sizeof(float))
      v = *static_cast<const float*>(o->value);
    else if (o->type == atomDouble && o->size == sizeof(double))
      v = *static_cast<const double*>(o->value);
    else
      continue;
    if (!(v >= kLeastScale && v <= kMostScale)) return 0;
    return static_cast<int32_t>(std::lround(v * 96.0));
  }
  return 0;
}

// A port's float to the parameter, as the plug-in takes it: the nearest integer (halves up),
// held to the range; NaN leaves the value as it is.
int32_t ToParam(float v, int32_t min, int32_t max, int32_t current) {
  if (std::isnan(v)) return current;
  if (v <= static_cast<float>(min)) return min;
  if (v >= static_cast<float>(max)) return max;
  return static_cast<int32_t>(std::floor(static_cast<double>(v) + 0.5));
}

class TUi final : public core::IEditorCallbacks {
 public:
  TUi(LV2UI_Write_Function write, LV2UI_Controller controller, const THostFeatures& features)
      : Write(write), Controller(controller), Features(features) {}

  ~TUi() {
    if (Core) Core->DetachEditor();
    if (Window) p::DestroyWindowHandle(Window);
    Core.reset();
  }

  // False when the editor cannot be made or shown where the host wants it.
  bool Open(LV2UI_Widget* widget) {
    // A real display, when there is one, gives the density the editor is made at.
    p::StartPresenter();
    Core = core::CreateEditorCore(DensityOf(Features));
    if (!Core || Core->ParamCount() < kParams) return false;
    for (int k = 0; k < kParams; ++k) {
      const core::TParamInfo info = Core->ParamInfo(k);
      Min[k] = info.Min;
      Max[k] = info.Max;
    }
    if (Features.Map && Features.Log) Trace = Features.Map->map(Features.Map->handle, LV2_LOG__Trace);

    const std::u16string className = WindowClassName();
    if (!p::WindowClassExists(className)) {
      p::WindowClass wc;
      wc.Name = className;
      wc.Proc = &TUi::Procedure;
      if (!p::RegisterWindowClass(wc)) return false;
    }
    // Embedded, the window is a frameless one inside the host's; on its own it has a frame
    // with a title that a person can move and close.
    p::WindowCreation c;
    c.ClassName = className;
    c.Title = kTitle;
    c.Style = Features.HasParent ? p::WS_POPUP : p::WS_OVERLAPPEDWINDOW;
    c.X = 100;
    c.Y = 100 + 140 * (gNextSlot++ % 6);
    c.Width = 500;
    c.Height = 105;
    c.Context = this;
    Window = p::CreateWindowOfClass(c);
    if (!Window) return false;
    if (!Core->AttachEditor(Window, this)) return false;
    int32_t width = 0, height = 0;
    if (Core->EditorSize(width, height)) {
      // The client area takes the editor's size; a frame adds its own.
      const p::Rect outer = p::WindowRect(Window), inner = p::ClientRect(Window);
      p::SetWindowPosition(Window, nullptr, outer.Left, outer.Top, width + outer.Width() - inner.Width(),
                           height + outer.Height() - inner.Height(), p::SWP_NOZORDER | p::SWP_NOACTIVATE);
    }
    if (Features.HasParent) {
      // Without a display the desktop keeps the window to itself, shown as if embedded.
      if (!p::EmbedInNativeWindow(Window, Features.Parent) && p::PresenterActive()) return false;
      p::ShowWindowAs(Window, p::SW_SHOWNA);
      if (Features.Resize && Features.Resize->ui_resize && width > 0)
        Features.Resize->ui_resize(Features.Resize->handle, width, height);
    }
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(p::NativeWindowOf(Window)));
    return true;
  }

  void PortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (format != 0 || size != sizeof(float) || !buffer || !Core) return;
    float v;
    std::memcpy(&v, buffer, sizeof v);
    if (port == kCenterPort) {
      if (!std::isnan(v)) Core->MoveCenterControl(v >= 0.5f);
      return;
    }
    if (port < kFirstParamPort || port >= kCenterPort) return;
    const int k = static_cast<int>(port - kFirstParamPort);
    const int32_t current = Core->ParamValue(k);
    const int32_t value = ToParam(v, Min[k], Max[k], current);
    if (value != current) Core->MoveParamControl(k, value);
  }

  // Non-zero once a person closed the window of its own.
  int Idle() {
    p::PumpPresenter();
    p::PumpMessages();
    return Closed ? 1 : 0;
  }

  int Show() {
    if (!Window) return 1;
    Closed = false;
    p::ShowWindowAs(Window, p::SW_SHOW);
    return 0;
  }

  int Hide() {
    if (!Window) return 1;
    p::ShowWindowAs(Window, p::SW_HIDE);
    return 0;
  }

  // ---- The editor's calls ----

  void ParamChangedByUser(int index, int32_t value) override {
    if (index < 0 || index >= kParams) return;
    Send(kFirstParamPort + static_cast<uint32_t>(index), static_cast<float>(value));
  }

  void CenterChangedByUser(bool on) override { Send(kCenterPort, on ? 1.0f : 0.0f); }

  // LV2 hosts have no hint bar: the hint goes to the host's log, as a trace, without the
  // codes a hint bar reads.
  void HintText(const std::u16string& text) override {
    if (!Features.Log || !Features.Log->printf || !Trace) return;
    Features.Log->printf(Features.Log->handle, Trace, "%s\n", Utf16ToUtf8(StripHintCodes(text)).c_str());
  }

  // The host has no entries of its own for a control: the editor's menu keeps "&Reset" alone.
  bool HostMenuEntry(int, int, std::u16string&, uint32_t&) override { return false; }
  void HostMenuEntryChosen(int, int) override {}

 private:
  void Send(uint32_t port, float value) {
    if (Write) Write(Controller, port, sizeof value, 0, &value);
  }

  static intptr_t Procedure(void* context, WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* ui = static_cast<TUi*>(context);
    switch (message) {
      case p::WM_CLOSE:
        // The host hears of it from the next idle call and hides the window (or ends the UI).
        if (ui) ui->Closed = true;
        p::ShowWindowAs(w, p::SW_HIDE);
        return 0;
      case p::WM_MOUSEWHEEL: {
        // Like hosts do, the wheel goes on to the editor, which finds the control under the mouse.
        const auto children = p::ChildWindows(w);
        if (!children.empty()) return p::SendWindowMessage(children.front(), message, wParam, lParam);
        break;
      }
      default:
        break;
    }
    return p::DefaultWindowProc(w, message, wParam, lParam);
  }

  LV2UI_Write_Function Write;
  LV2UI_Controller Controller;
  THostFeatures Features;
  LV2_URID Trace = 0;
  std::unique_ptr<core::IEffectCore> Core;
  WindowHandle Window = nullptr;
  int32_t Min[kParams] = {}, Max[kParams] = {};
  bool Closed = false;
};

// The last UI's end ends what the first UI started: the editor's services and the window class.
void EndUis() {
  if (gUis > 0) return;
  core::EndFilterCores();
  p::UnregisterWindowClass(WindowClassName());
  gNextSlot = 0;
}

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  const THostModeScope mode;
  if (!pluginUri || std::strcmp(pluginUri, "urn:zelko:filter") != 0 || !widget) return nullptr;
  *widget = nullptr;
  TUi* ui = nullptr;
  try {
    ++gUis;
    auto made = std::make_unique<TUi>(write, controller, ReadFeatures(features));
    if (made->Open(widget)) ui = made.release();
  } catch (const std::exception&) {
  }
  if (!ui) {
    --gUis;
    EndUis();
  }
  return ui;
}

void Cleanup(LV2UI_Handle handle) {
  const THostModeScope mode;
  try {
    delete static_cast<TUi*>(handle);
  } catch (const std::exception&) {
  }
  --gUis;
  EndUis();
}

void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  const THostModeScope mode;
  try {
    static_cast<TUi*>(handle)->PortEvent(port, size, format, buffer);
  } catch (const std::exception&) {
  }
}

int Idle(LV2UI_Handle handle) {
  const THostModeScope mode;
  try {
    return static_cast<TUi*>(handle)->Idle();
  } catch (const std::exception&) {
    return 1;
  }
}

int Show(LV2UI_Handle handle) {
  const THostModeScope mode;
  try {
    return static_cast<TUi*>(handle)->Show();
  } catch (const std::exception&) {
    return 1;
  }
}

int Hide(LV2UI_Handle handle) {
  const THostModeScope mode;
  try {
    return static_cast<TUi*>(handle)->Hide();
  } catch (const std::exception&) {
    return 1;
  }
}

const LV2UI_Idle_Interface kIdle = {Idle};
const LV2UI_Show_Interface kShow = {Show, Hide};

const void* ExtensionData(const char* uri) {
  if (!uri) return nullptr;
  if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdle;
  if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &kShow;
  return nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, Instantiate, Cleanup, PortEvent, ExtensionData};

// A host that unloads the library without cleaning up its UIs still leaves nothing of the
// framework behind.
struct TModuleEnd {
  ~TModuleEnd() {
    if (gUis == 0) core::EndFilterCores();
  }
} gModuleEnd;

}  // namespace
}  // namespace zelko::lv2

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &zelko::lv2::kDescriptor : nullptr;
}
