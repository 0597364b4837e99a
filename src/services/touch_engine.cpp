#include "services/touch_engine.h"

#include <cmath>

#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "services/touch_caps.h"
#include "vcl/win_control.h"

namespace zelko {
namespace {

// A plain pointer: the module frees the engine at its end, which may come after the
// destructors of this file's statics have run.
TTouchEngine* gEngine = nullptr;

// An input that only reports a pen hovering in range: no move, down or up.
bool InRangeOnly(uint32_t flags) { return (flags & tfInRange) != 0 && (flags & (tfMove | tfDown | tfUp)) == 0; }

// Hundredths of a pixel split into the whole pixel (rounded down, also for negative
// positions) and the fraction that stays with it.
void Split(int32_t hundredths, int32_t& whole, float& fraction) {
  whole = static_cast<int32_t>(std::floor(hundredths / 100.0));
  fraction = static_cast<float>(hundredths - whole * 100) * 0.01f;
}

}  // namespace

void TTouchContact::StartFromCurrent() {
  StartX = X;
  StartY = Y;
  StartTime = LastTime = Time;
}

bool TTouchContact::Movement(float& dx, float& dy) const {
  if ((Flags & (tfMove | tfDown | tfUp)) == 0) return false;
  const float scale = MainMetrics ? MainMetrics->TrueScale : 1.0f;
  dx = (X - StartX) / scale;
  dy = (Y - StartY) / scale;
  return true;
}

TTouchEngine::~TTouchEngine() = default;

void TTouchEngine::HandleTouchMessage(vcl::TWinControl* window, const vcl::TMessage& message) {
  const intptr_t handle = message.LParam;
  try {
    SetWindow(window);
    const uint32_t count = static_cast<uint32_t>(message.WParam & 0xFFFF);
    std::vector<platform::TouchInput> inputs(count);
    if (count > 0 && platform::ReadTouchInputs(handle, count, inputs.data())) {
      for (const auto& input : inputs) Apply(input);
      Deliver();
    }
  } catch (...) {
    // A fault while reading must not reach the window procedure; the next message starts over.
  }
  platform::CloseTouchHandle(handle);
}

void TTouchEngine::SetWindow(vcl::TWinControl* window) {
  if (window == Window) return;
  vcl::TWinControl* old = Window;
  Window = window;
  if (old) Untrack(old);
  if (window) FreeNotification(window);
}

void TTouchEngine::Apply(const platform::TouchInput& input) {
  platform::Point screen;
  float fx = 0, fy = 0;
  Split(input.X, screen.X, fx);
  Split(input.Y, screen.Y, fy);
  if (Window && Window->HandleAllocated()) platform::PhysicalToLogical(Window->Handle(), screen);

  auto find = [&] {
    for (size_t i = 0; i < Records.size(); ++i)
      if (Records[i].Id == input.Id) return static_cast<ptrdiff_t>(i);
    return ptrdiff_t{-1};
  };
  ptrdiff_t index = find();
  // A contact's first input must reach its control before a later one overwrites it.
  if (index >= 0 && !(Records[static_cast<size_t>(index)].Flags & tfDelivered)) {
    Deliver();
    index = find();
  }

  const uint32_t flags = input.Flags & tfPlatformMask;
  if ((flags & tfDown) || InRangeOnly(flags)) {
    vcl::TControl* target = vcl::TWinControl::FindVCLWindow(vcl::TPoint{screen.X, screen.Y}, false);
    if (target && !target->ControlStyle.Has(vcl::csTouch)) target = nullptr;
    bool tracked = false;
    for (size_t i = 0; i < Records.size(); ++i)
      if (static_cast<ptrdiff_t>(i) != index && Records[i].Control == target) tracked = true;
    const bool newContact = (flags & tfDown) && target && !tracked;
    if (index < 0) {
      TTouchContact r;
      r.Id = input.Id;
      r.Control = target;
      r.Flags = newContact ? tfNewContact : 0;
      index = static_cast<ptrdiff_t>(InsertPosition(target));
      Records.insert(Records.begin() + index, r);
    } else if (Records[static_cast<size_t>(index)].Control != target) {
      // Keeps each control's records next to each other.
      TTouchContact r = Records[static_cast<size_t>(index)];
      vcl::TControl* old = r.Control;
      Records.erase(Records.begin() + index);
      r.Control = target;
      index = static_cast<ptrdiff_t>(InsertPosition(target));
      Records.insert(Records.begin() + index, r);
      if (old) Untrack(old);
    }
    if (flags & tfDown) {
      auto& f = Records[static_cast<size_t>(index)].Flags;
      f = newContact ? (f | tfNewContact) : (f & ~tfNewContact);
    }
    if (target) Track(target);
  }
  if (index < 0) return;

  TTouchContact& r = Records[static_cast<size_t>(index)];
  const bool fresh = (r.Flags & tfDelivered) == 0 && (r.Flags & tfPlatformMask) == 0;
  vcl::TPoint client{screen.X, screen.Y};
  if (r.Control) client = r.Control->ScreenToClient(client);
  const float x = static_cast<float>(client.X) + fx, y = static_cast<float>(client.Y) + fy;
  float w = -1, h = -1;
  if (input.Mask & platform::TOUCHINPUTMASKF_CONTACTAREA) {
    w = static_cast<float>(input.ContactX) * 0.01f;
    h = static_cast<float>(input.ContactY) * 0.01f;
  }
  const bool unchanged =
      !fresh && ((r.Flags ^ flags) & 0x1F) == 0 && r.X == x && r.Y == y && r.ContactWidth == w && r.ContactHeight == h;
  r.Time = input.Time;
  if (fresh) {
    // Until the control takes its own start, the first input is it.
    r.StartX = x, r.StartY = y;
    r.StartTime = r.LastTime = input.Time;
  }
  r.X = x, r.Y = y;
  r.ContactWidth = w, r.ContactHeight = h;
  r.Flags = flags | (r.Flags & (tfNewContact | tfDelivered)) | (unchanged ? tfUnchanged : 0);
}

void TTouchEngine::Deliver() {
  size_t i = 0;
  while (i < Records.size()) {
    vcl::TControl* control = Records[i].Control;
    size_t end = i;
    bool changed = false;
    for (; end < Records.size() && Records[end].Control == control; ++end)
      if (!(Records[end].Flags & tfUnchanged)) changed = true;
    if (control && changed) {
      const int saveStart = RunStart, saveCount = RunCount;
      RunStart = static_cast<int>(i);
      RunCount = static_cast<int>(end - i);
      try {
        control->DoTouch();
      } catch (...) {
        // One control's fault must not keep the others from their contacts or the records
        // from being cleaned up.
      }
      RunStart = saveStart, RunCount = saveCount;
    }
    i = end;
  }
  for (size_t k = Records.size(); k-- > 0;) {
    if (k >= Records.size()) continue;  // a control's DoTouch ran a nested message
    TTouchContact& r = Records[k];
    if (!r.Control) {
      Records.erase(Records.begin() + static_cast<ptrdiff_t>(k));
    } else if ((r.Flags & tfUp) || InRangeOnly(r.Flags)) {
      vcl::TControl* control = r.Control;
      Records.erase(Records.begin() + static_cast<ptrdiff_t>(k));
      Untrack(control);
    } else {
      // Handled: until an input of its own comes, the record has nothing new, so a message
      // that leaves this finger out does not call its control again.
      r.Flags |= tfDelivered | tfUnchanged;
      if (r.Flags & tfDown) r.Flags = (r.Flags & ~tfDown) | tfMove;
    }
  }
}

size_t TTouchEngine::InsertPosition(const vcl::TControl* control) const {
  for (size_t i = Records.size(); i-- > 0;)
    if (Records[i].Control == control) return i + 1;
  return Records.size();
}

void TTouchEngine::Track(vcl::TControl* control) { FreeNotification(control); }

void TTouchEngine::Untrack(vcl::TComponent* control) {
  if (control && control != Window && !Refers(control)) RemoveFreeNotification(control);
}

bool TTouchEngine::Refers(const vcl::TComponent* control) const {
  for (const auto& r : Records)
    if (r.Control == control) return true;
  return false;
}

void TTouchEngine::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TComponent::Notification(component, operation);
  if (operation != vcl::opRemove) return;
  for (auto& r : Records)
    if (r.Control == component) r.Control = nullptr;
  if (Window == component) Window = nullptr;
}

void InitTouchEngine() {
  if (gEngine) return;
  SetTouchCapabilities(DetectTouchCapabilities());
  gEngine = new TTouchEngine;
}

void FinalizeTouchEngine() {
  delete gEngine;
  gEngine = nullptr;
}

TTouchEngine* TouchEngine() { return gEngine; }

}  // namespace zelko
