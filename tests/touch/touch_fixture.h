#pragma once
// A window of "the host" holding a windowed panel that passes its raw touch messages to the
// touch engine, as the library's forms do, and knobs that record what their DoTouch saw.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/os/timer_queue.h"
#include "controls/quick_controls.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/touch_engine.h"
#include "support/host_window.h"

namespace zelko::touch_testing {

namespace p = zelko::platform;

struct Seen {
  uint32_t Id;
  uint32_t Flags;
  float X, Y;
  float Width, Height;
};

struct TouchKnob : controls::TQuickGraphicControl {
  explicit TouchKnob(vcl::TComponent* owner, bool touch = true) : TQuickGraphicControl(owner) {
    if (touch) ControlStyle += vcl::csTouch;
  }
  std::vector<std::vector<Seen>> Calls;  // one entry per DoTouch, its contacts in order
  std::function<void()> During;
  void DoTouch() override {
    TTouchEngine& e = *TouchEngine();
    std::vector<Seen> call;
    for (int i = 0; i < e.ContactCount(); ++i) {
      const TTouchContact& c = e.Contact(i);
      call.push_back({c.Id, c.Flags, c.X, c.Y, c.ContactWidth, c.ContactHeight});
    }
    Calls.push_back(call);
    if (During) During();
  }
};

// rawTouch: the panel registers for raw touch (and so gets no gesture messages).
struct TouchPanel : controls::TQuickCustomControl {
  TouchPanel(vcl::TComponent* owner, bool rawTouch) : TQuickCustomControl(owner), RawTouch(rawTouch) {}
  const bool RawTouch;
  bool Registered = false;
  int DefaultTouchMessages = 0;  // touch messages that went on to the default handling
  void CreateHandleDone() override {
    TQuickCustomControl::CreateHandleDone();
    if (RawTouch) Registered = p::RegisterTouch(Handle(), 0);
  }
  void WndProc(vcl::TMessage& m) override {
    if (m.Msg == p::WM_TOUCH) {
      TouchEngine()->HandleTouchMessage(this, m);
      ++DefaultTouchMessages;
    }
    TQuickCustomControl::WndProc(m);
  }
};

// The host window at (100, 100) on the screen and the panel at (20, 20) in it, 400 x 100.
struct TouchScene {
  std::unique_ptr<test_host::HostWindow> Window;
  WindowHandle Host = nullptr;
  TouchPanel* Panel = nullptr;

  explicit TouchScene(bool rawTouch = true) {
    InitTouchEngine();
    Window = std::make_unique<test_host::HostWindow>(u"TouchHost", 100, 100, 440, 140);
    Host = Window->Handle();
    if (!Host) return;
    Panel = new TouchPanel(nullptr, rawTouch);
    Panel->SetBounds(20, 20, 400, 100);
    Panel->SetParentWindow(Host);
  }
  ~TouchScene() { delete Panel; }
  template <typename T = TouchKnob>
  T* Add(int l, int t, int w, int h, bool touch = true) {
    auto* k = new T(Panel, touch);
    k->SetBounds(l, t, w, h);
    k->SetParent(Panel);
    return k;
  }
  // The screen point of a panel point, in the hundredths of a pixel touch input comes in.
  p::Point At(float x, float y) const {
    const vcl::TPoint o = Panel->ClientToScreen({0, 0});
    return {static_cast<int32_t>(std::lround((o.X + x) * 100)), static_cast<int32_t>(std::lround((o.Y + y) * 100))};
  }
};

inline p::TouchInput Input(uint32_t id, uint32_t flags, p::Point at, uint32_t time = 0) {
  p::TouchInput i;
  i.X = at.X;
  i.Y = at.Y;
  i.Id = id;
  i.Flags = flags;
  i.Time = time;
  return i;
}

}  // namespace zelko::touch_testing
