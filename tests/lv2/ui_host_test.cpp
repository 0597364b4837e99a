// The bundle's editor as an LV2 host drives it: the UI library loaded by its descriptor,
// instantiated with and without a parent, with and without a scale factor, its ports fed
// through port_event and its writes caught from the write function, input from the headless
// desktop's mouse and keyboard (the platform library is the one the UI shares with us), two
// UIs at once, many opened and closed, the host's floating-point mode untouched.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/os/timer_queue.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

namespace p = zelko::platform;
namespace h = zelko::platform::headless;
using zelko::WindowHandle;

constexpr const char* kBundle = ZELKO_LV2_BUNDLE "/";
// Long enough for a gauge to reach its knob's value and a highlight to fade.
constexpr uint32_t kSettleMs = 2500;
constexpr uint32_t kCutoff = 4, kResonance = 5, kX2 = 9, kCenter = 10;

// Where the controls sit in the editor at 96 pixels per inch: the middle of each.
constexpr p::Point kCutoffKnob{30, 28}, kResonanceKnob{195, 28}, kCenterSwitch{441, 86};

template <typename T>
T Symbol(void* library, const char* name) {
  return reinterpret_cast<T>(dlsym(library, name));
}

// The UI library, loaded once for the process as hosts keep it.
const LV2UI_Descriptor* Descriptor() {
  static const LV2UI_Descriptor* d = [] {
    void* lib = dlopen((std::string(kBundle) + "zelko_filter_ui.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return static_cast<const LV2UI_Descriptor*>(nullptr);
    auto get = Symbol<LV2UI_DescriptorFunction>(lib, "lv2ui_descriptor");
    return get ? get(0) : nullptr;
  }();
  return d;
}

// One host's side of a UI: its features and what the UI told it.
struct THost {
  std::map<std::string, LV2_URID> Urids;
  std::vector<std::pair<uint32_t, float>> Writes;
  std::vector<std::string> Traces;
  int Width = 0, Height = 0, Resizes = 0;
  float Scale = 0;
  bool Parent = false;
  LV2UI_Handle Ui = nullptr;
  WindowHandle Window = nullptr;

  ~THost() { Close(); }

  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
    auto& urids = static_cast<THost*>(handle)->Urids;
    return urids.emplace(uri, static_cast<LV2_URID>(urids.size() + 1)).first->second;
  }
  static void Write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
    ASSERT_EQ(size, sizeof(float));
    ASSERT_EQ(protocol, 0u);
    float v;
    std::memcpy(&v, buffer, sizeof v);
    static_cast<THost*>(c)->Writes.emplace_back(port, v);
  }
  static int Resize(LV2UI_Feature_Handle handle, int w, int h) {
    auto* host = static_cast<THost*>(handle);
    host->Width = w;
    host->Height = h;
    ++host->Resizes;
    return 0;
  }
  static int Log(LV2_Log_Handle handle, LV2_URID type, const char* fmt, ...) {
    auto* host = static_cast<THost*>(handle);
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (type == Map(host, LV2_LOG__Trace)) host->Traces.emplace_back(text);
    return 0;
  }
  static int LogV(LV2_Log_Handle, LV2_URID, const char*, va_list) { return 0; }

  // Instantiates the UI, embedded (any parent id: the headless desktop keeps the window) or not.
  bool Open(bool parent, float scale = 0, bool nullParent = false) {
    Parent = parent;
    Scale = scale;
    // The features stay the host's for the UI's lifetime.
    MapFeature = {this, Map};
    ResizeFeature = {this, Resize};
    LogFeature = {this, Log, LogV};
    LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, Map(this, LV2_UI__scaleFactor), sizeof(float), Map(this, LV2_ATOM__Float), &Scale},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature fMap{LV2_URID__map, &MapFeature}, fResize{LV2_UI__resize, &ResizeFeature},
        fLog{LV2_LOG__log, &LogFeature}, fParent{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t{0x1234})},
        fOptions{LV2_OPTIONS__options, options};
    std::vector<const LV2_Feature*> features = {&fMap, &fResize, &fLog};
    const LV2_Feature fNoParent{LV2_UI__parent, nullptr};
    if (parent) features.push_back(&fParent);
    if (nullParent) features.push_back(&fNoParent);
    if (scale > 0) features.push_back(&fOptions);
    features.push_back(nullptr);
    const auto before = p::ThreadTopLevelWindows();
    LV2UI_Widget widget = nullptr;
    Ui = Descriptor()->instantiate(Descriptor(), "urn:zelko:filter", kBundle, Write, this, &widget, features.data());
    if (!Ui) return false;
    // The window the UI made: the new top-level one named after the filter.
    for (WindowHandle w : p::ThreadTopLevelWindows())
      if (std::find(before.begin(), before.end(), w) == before.end() && p::WindowTitle(w) == u"Zelko Filter")
        Window = w;
    return Window != nullptr;
  }

  void Close() {
    if (Ui) Descriptor()->cleanup(Ui);
    Ui = nullptr;
    Window = nullptr;
  }

  int Idle() {
    auto* idle = static_cast<const LV2UI_Idle_Interface*>(Descriptor()->extension_data(LV2_UI__idleInterface));
    return idle->idle(Ui);
  }
  // Idle calls while the desktop's clock runs on, as a host's idle timer calls it.
  void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) {
      h::AdvanceClock(10);
      Idle();
    }
  }
  int Show() { return ShowInterface()->show(Ui); }
  int Hide() { return ShowInterface()->hide(Ui); }
  static const LV2UI_Show_Interface* ShowInterface() {
    return static_cast<const LV2UI_Show_Interface*>(Descriptor()->extension_data(LV2_UI__showInterface));
  }

  void Port(uint32_t port, float value) { Descriptor()->port_event(Ui, port, sizeof value, 0, &value); }

  p::Point Screen(p::Point editor) const { return p::ClientToScreen(Window, editor); }
  std::vector<uint32_t> Image() const {
    const p::Rect r = p::WindowRect(Window);
    return h::CaptureScreen(&r).Pixels;
  }

  // The left button pressed at an editor point and the mouse moved down by dy, two pixels a step.
  void DragDown(p::Point at, int dy) {
    h::MoveMouse(Screen(at));
    Run(20);
    h::PressButton(p::MouseButton::Left);
    Run(20);
    for (int y = 2; y <= dy; y += 2) {
      h::MoveMouse(Screen({at.X, at.Y + y}));
      Run(10);
    }
    h::ReleaseButton(p::MouseButton::Left);
    Run(50);
  }

  LV2_URID_Map MapFeature{};
  LV2UI_Resize ResizeFeature{};
  LV2_Log_Log LogFeature{};
};

// The window a popup menu shows in: visible, top-level, and no host's or UI's.
WindowHandle OpenMenuWindow(const std::set<WindowHandle>& known) {
  for (WindowHandle w : p::ThreadTopLevelWindows())
    if (p::WindowVisible(w) && !known.count(w) && p::WindowTitle(w) != u"Zelko Filter") return w;
  return nullptr;
}

// Runs steps inside whatever loop holds the thread (a popup menu's own), one per timer tick
// of a window of ours, each once its condition holds. Done once every step ran.
class TScript {
 public:
  struct TStep {
    std::function<bool()> When;
    std::function<void()> Do;
  };
  explicit TScript(std::vector<TStep> steps) : Steps(std::move(steps)) {
    if (!p::WindowClassExists(u"UiTestScript")) {
      p::WindowClass wc;
      wc.Name = u"UiTestScript";
      wc.Proc = Procedure;
      p::RegisterWindowClass(wc);
    }
    p::WindowCreation c;
    c.ClassName = u"UiTestScript";
    c.Style = p::WS_POPUP;
    c.Context = this;
    Window = p::CreateWindowOfClass(c);
    p::SetWindowTimer(Window, 1, 10);
  }
  ~TScript() { p::DestroyWindowHandle(Window); }
  bool Done() const { return Next == Steps.size(); }
  WindowHandle Window;

 private:
  static intptr_t Procedure(void* context, WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    auto* s = static_cast<TScript*>(context);
    if (m == p::WM_TIMER && s && s->Next < s->Steps.size() && (!s->Steps[s->Next].When || s->Steps[s->Next].When()))
      s->Steps[s->Next++].Do();
    return p::DefaultWindowProc(w, m, wp, lp);
  }
  std::vector<TStep> Steps;
  size_t Next = 0;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Descriptor(), nullptr) << dlerror();
    h::SetUniformDensity(96);
  }
  void TearDown() override {
    // Every window of the UIs is gone with them.
    for (WindowHandle w : p::ThreadTopLevelWindows()) EXPECT_NE(p::WindowTitle(w), u"Zelko Filter");
  }
};

TEST_F(UiTest, the_descriptor_names_the_ui_and_offers_the_idle_and_show_interfaces_only) {
  EXPECT_STREQ(Descriptor()->URI, "urn:zelko:filter#ui");
  EXPECT_NE(Descriptor()->extension_data(LV2_UI__idleInterface), nullptr);
  EXPECT_NE(Descriptor()->extension_data(LV2_UI__showInterface), nullptr);
  for (const char* uri : {LV2_UI__resize, "", "urn:nothing"}) EXPECT_EQ(Descriptor()->extension_data(uri), nullptr);
  EXPECT_EQ(Descriptor()->extension_data(nullptr), nullptr);
  LV2UI_Widget widget = nullptr;
  const LV2_Feature* none[] = {nullptr};
  // Another plug-in's UI is not ours to make.
  EXPECT_EQ(Descriptor()->instantiate(Descriptor(), "urn:other", kBundle, THost::Write, nullptr, &widget, none),
            nullptr);
}

TEST_F(UiTest, embedded_it_shows_at_once_and_tells_the_host_its_size_on_its_own_it_waits_for_show) {
  THost embedded, own;
  ASSERT_TRUE(embedded.Open(true));
  EXPECT_TRUE(p::WindowVisible(embedded.Window));
  EXPECT_EQ(embedded.Resizes, 1);
  EXPECT_EQ(embedded.Width, 500);
  EXPECT_EQ(embedded.Height, 105);
  EXPECT_EQ(p::ClientRect(embedded.Window).Width(), 500);
  EXPECT_EQ(p::ClientRect(embedded.Window).Height(), 105);

  // A parent feature without a window is no parent.
  ASSERT_TRUE(own.Open(false, 0, true));
  EXPECT_FALSE(p::WindowVisible(own.Window));
  EXPECT_EQ(own.Resizes, 0);
  EXPECT_EQ(p::ClientRect(own.Window).Width(), 500);
  EXPECT_EQ(own.Show(), 0);
  EXPECT_TRUE(p::WindowVisible(own.Window));
  EXPECT_EQ(own.Idle(), 0);
  EXPECT_EQ(own.Hide(), 0);
  EXPECT_FALSE(p::WindowVisible(own.Window));
  // Closed by a person: idle says so until the host shows it again.
  own.Show();
  p::SendWindowMessage(own.Window, p::WM_CLOSE, 0, 0);
  EXPECT_FALSE(p::WindowVisible(own.Window));
  EXPECT_EQ(own.Idle(), 1);
  own.Hide();
  own.Show();
  EXPECT_EQ(own.Idle(), 0);
  EXPECT_TRUE(p::WindowVisible(own.Window));
  EXPECT_TRUE(embedded.Writes.empty());
  EXPECT_TRUE(own.Writes.empty());
}

TEST_F(UiTest, the_host_scale_factor_sets_the_density_else_the_display_does) {
  struct TCase {
    float Scale;
    uint32_t DisplayPpi;
    int Width, Height;
  } cases[] = {{0, 96, 500, 105},     {2.0f, 96, 1000, 210}, {1.5f, 96, 750, 157}, {0, 144, 750, 157},
               {1.0f, 192, 500, 105}, {-1.0f, 96, 500, 105}, {NAN, 96, 500, 105},  {100.0f, 96, 500, 105}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.Scale << " display " << c.DisplayPpi);
    h::SetUniformDensity(c.DisplayPpi);
    THost host;
    ASSERT_TRUE(host.Open(true, c.Scale == 0 ? 0 : c.Scale));
    EXPECT_EQ(host.Width, c.Width);
    EXPECT_EQ(host.Height, c.Height);
    EXPECT_EQ(p::ClientRect(host.Window).Width(), c.Width);
  }
}

TEST_F(UiTest, port_events_move_the_controls_and_send_nothing_back) {
  THost host;
  ASSERT_TRUE(host.Open(true));
  host.Run(kSettleMs);
  const auto start = host.Image();
  host.Port(kResonance, 1000);
  host.Run(kSettleMs);
  const auto moved = host.Image();
  EXPECT_NE(moved, start);
  host.Port(kResonance, 205);
  host.Run(kSettleMs);
  EXPECT_EQ(host.Image(), start);
  host.Port(kCenter, 0);
  host.Run(kSettleMs);
  EXPECT_NE(host.Image(), start);
  host.Port(kCenter, 1);
  host.Run(kSettleMs);
  EXPECT_EQ(host.Image(), start);
  EXPECT_TRUE(host.Writes.empty());
}

TEST_F(UiTest, hostile_port_events_change_nothing_they_should_not) {
  THost host;
  ASSERT_TRUE(host.Open(true));
  host.Run(100);
  const auto start = host.Image();
  const float nan = NAN, huge = 3e38f;
  const double wide = 1.0;
  struct TCase {
    uint32_t Port, Size, Format;
    const void* Buffer;
  } cases[] = {
      {kCutoff, sizeof nan, 0, &nan},   {kCenter, sizeof nan, 0, &nan},
      {kCutoff, sizeof wide, 0, &wide}, {kCutoff, 0, 0, &huge},
      {kCutoff, sizeof huge, 7, &huge}, {kCutoff, sizeof huge, 0, nullptr},
      {0, sizeof huge, 0, &huge},       {3, sizeof huge, 0, &huge},
      {11, sizeof huge, 0, &huge},      {0xFFFFFFFFu, sizeof huge, 0, &huge},
  };
  for (const TCase& c : cases) Descriptor()->port_event(host.Ui, c.Port, c.Size, c.Format, c.Buffer);
  host.Run(100);
  EXPECT_EQ(host.Image(), start);
  // Out of range and between the steps: held to the range, rounded, as the plug-in takes them.
  for (float v : {-1e30f, 1e30f, -INFINITY, INFINITY, 511.5f, 0.49f}) host.Port(kCutoff, v);
  for (float v : {-5.0f, 7.0f, INFINITY}) host.Port(kX2, v);
  host.Run(100);
  EXPECT_TRUE(host.Writes.empty());
}

TEST_F(UiTest, a_drag_down_on_the_cutoff_knob_writes_lower_cutoffs_to_its_port_only) {
  THost host;
  ASSERT_TRUE(host.Open(true));
  host.Run(100);
  host.DragDown(kCutoffKnob, 40);
  ASSERT_FALSE(host.Writes.empty());
  float last = 1024;
  for (const auto& [port, value] : host.Writes) {
    EXPECT_EQ(port, kCutoff);
    EXPECT_LT(value, last);
    EXPECT_EQ(value, std::floor(value));
    last = value;
  }
  EXPECT_GE(last, 0);
}

TEST_F(UiTest, a_click_on_center_writes_its_port) {
  THost host;
  ASSERT_TRUE(host.Open(true));
  host.Run(100);
  h::MoveMouse(host.Screen(kCenterSwitch));
  host.Run(20);
  h::Click(p::MouseButton::Left);
  host.Run(100);
  ASSERT_EQ(host.Writes.size(), 1u);
  EXPECT_EQ(host.Writes[0], std::make_pair(kCenter, 0.0f));
}

TEST_F(UiTest, the_context_menu_holds_reset_alone_and_reset_by_click_or_key_writes_the_default) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key r" : "click");
    THost host;
    ASSERT_TRUE(host.Open(true));
    host.Port(kResonance, 900);
    host.Run(100);
    const std::set<WindowHandle> known = [] {
      auto all = p::ThreadTopLevelWindows();
      return std::set<WindowHandle>(all.begin(), all.end());
    }();
    int menuHeight = 0;
    TScript script({{[&] { return OpenMenuWindow(known) != nullptr; },
                     [&] {
                       const p::Rect menu = p::WindowRect(OpenMenuWindow(known));
                       menuHeight = menu.Height();
                       if (byKey) {
                         h::TypeKey('R');
                       } else {
                         h::MoveMouse({(menu.Left + menu.Right) / 2, (menu.Top + menu.Bottom) / 2});
                         h::Click(p::MouseButton::Left);
                       }
                     }}});
    h::MoveMouse(host.Screen(kResonanceKnob));
    host.Run(20);
    h::Click(p::MouseButton::Right);
    for (int i = 0; i < 200 && !script.Done(); ++i) host.Run(10);
    host.Run(500);
    ASSERT_TRUE(script.Done()) << "no menu opened";
    // One entry: no host entries, no separator.
    EXPECT_GT(menuHeight, 0);
    EXPECT_LT(menuHeight, 40);
    ASSERT_EQ(host.Writes.size(), 1u);
    EXPECT_EQ(host.Writes[0], std::make_pair(kResonance, 205.0f));
  }
}

TEST_F(UiTest, a_control_under_the_pointer_gives_its_hint_to_the_host_log_without_hint_bar_codes) {
  THost host;
  ASSERT_TRUE(host.Open(true));
  host.Run(100);
  const struct {
    p::Point At;
    const char* Starts;
  } cases[] = {{kCutoffKnob, "Cutoff frequency: "}, {kCenterSwitch, "Remove DC offset"}};
  for (const auto& c : cases) {
    host.Traces.clear();
    h::MoveMouse(host.Screen(c.At));
    host.Run(1000);
    ASSERT_FALSE(host.Traces.empty()) << c.Starts;
    EXPECT_EQ(host.Traces.back().rfind(c.Starts, 0), 0u) << host.Traces.back();
  }
}

TEST_F(UiTest, two_uis_at_once_stay_apart_and_open_and_close_any_number_of_times) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    THost a, b;
    ASSERT_TRUE(a.Open(round % 2 == 0));
    ASSERT_TRUE(b.Open(round % 3 == 0));
    if (!b.Parent) b.Show();
    if (!a.Parent) a.Show();
    a.Run(50);
    const auto bStart = b.Image();
    a.Port(kResonance, static_cast<float>(round * 80));
    a.Run(50);
    EXPECT_EQ(b.Image(), bStart);
    b.DragDown(kCutoffKnob, 20);
    EXPECT_TRUE(a.Writes.empty());
    ASSERT_FALSE(b.Writes.empty());
    EXPECT_EQ(b.Writes.front().first, kCutoff);
    // The first closed before the second, or after it.
    if (round % 2) a.Close();
  }
}

// The plug-in's own library in the same process, as a host has both: an instance's ports.
struct TPlugin {
  const LV2_Descriptor* D = nullptr;
  LV2_Handle Instance = nullptr;
  float Controls[7] = {1024, 205, 1024, 0, 512, 0, 1};
  std::vector<float> In[2], Out[2];
  explicit TPlugin(uint32_t frames) {
    static void* lib = dlopen((std::string(kBundle) + "zelko_filter.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    auto get = lib ? Symbol<LV2_Descriptor_Function>(lib, "lv2_descriptor") : nullptr;
    D = get ? get(0) : nullptr;
    const LV2_Feature* none[] = {nullptr};
    Instance = D ? D->instantiate(D, 48000, kBundle, none) : nullptr;
    if (!Instance) return;
    uint32_t seed = 7;
    for (int c = 0; c < 2; ++c) {
      In[c].resize(frames);
      Out[c].resize(frames);
      for (float& x : In[c]) x = static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f;
      D->connect_port(Instance, c, In[c].data());
      D->connect_port(Instance, 2 + c, Out[c].data());
    }
    for (uint32_t k = 0; k < 7; ++k) D->connect_port(Instance, kCutoff + k, &Controls[k]);
    D->activate(Instance);
  }
  ~TPlugin() {
    if (Instance) D->cleanup(Instance);
  }
  std::vector<float> Run() {
    D->run(Instance, static_cast<uint32_t>(In[0].size()));
    return Out[0];
  }
};

TEST_F(UiTest, the_ui_reaches_the_audio_through_the_ports_the_host_writes_only) {
  TPlugin alone(512), beside(512);
  ASSERT_TRUE(alone.Instance && beside.Instance);
  THost host;
  ASSERT_TRUE(host.Open(true));
  for (int block = 0; block < 4; ++block) {
    // The user turns the knob between blocks; the host keeps the writes to itself.
    host.DragDown(kCutoffKnob, 10);
    EXPECT_EQ(beside.Run(), alone.Run()) << block;
  }
  ASSERT_FALSE(host.Writes.empty());
  // The host hands the last write on: now the audio follows it.
  beside.Controls[0] = host.Writes.back().second;
  EXPECT_NE(beside.Run(), alone.Run());
}

TEST_F(UiTest, the_host_floating_point_mode_comes_back_from_every_call) {
  const unsigned saved = _mm_getcsr();
  // Round toward zero, the underflow flag set: neither may change under our calls.
  const unsigned host = (saved & ~0x6000u) | 0x6000u | 0x0010u;
  _mm_setcsr(host);
  {
    THost ui;
    const bool opened = ui.Open(false);
    EXPECT_EQ(_mm_getcsr(), host);
    if (opened) {
      ui.Show();
      EXPECT_EQ(_mm_getcsr(), host);
      ui.Port(kCutoff, 300.4f);
      EXPECT_EQ(_mm_getcsr(), host);
      ui.Idle();
      EXPECT_EQ(_mm_getcsr(), host);
      ui.Hide();
      EXPECT_EQ(_mm_getcsr(), host);
    }
    _mm_setcsr(saved);
    EXPECT_TRUE(opened);
    _mm_setcsr(host);
  }
  EXPECT_EQ(_mm_getcsr(), host);
  _mm_setcsr(saved);
}

}  // namespace
