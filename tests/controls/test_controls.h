#pragma once
// Small controls for the control-base tests: each fills what it covers with one colour and
// records its paints.
#include <string>
#include <vector>

#include "controls/quick_controls.h"
#include "graphics/primitives.h"

namespace zelko::controls::testing {

// A windowless control filling its bounds (or, transparent, only an inner square).
struct TestBox : TQuickGraphicControl {
  using TQuickGraphicControl::TQuickGraphicControl;
  uint32_t Pixel = 0xFFFF0000;
  int Inset = 0;  // transparent controls leave this much uncovered around the square
  int Paints = 0;
  bool SawPaintCopy = false;
  std::vector<graphics::TRect> Clips;
  std::vector<std::string> Log;
  void Paint() override {
    graphics::TDIB* s = QuickCanvas()->Surface;
    ++Paints;
    SawPaintCopy = ControlStyle.Has(vcl::csPaintCopy);
    Clips.push_back(s->GetClipRect());
    graphics::FillRectAlpha(*s, {Inset, Inset, Width() - Inset, Height() - Inset}, Pixel, 256);
  }
  void MouseEnter() override { Log.push_back("enter"); }
  void MouseLeave() override { Log.push_back("leave"); }
  void Click() override { Log.push_back("click"); }
};

// A container filling its client area, optionally marking the over-children pass.
struct TestPanel : TQuickCustomControl {
  using TQuickCustomControl::TQuickCustomControl;
  uint32_t Pixel = 0xFF202020;
  int Paints = 0, OverPaints = 0;
  bool HasBaseClip = false;
  std::vector<vcl::TRect> BaseClip;
  void Paint() override {
    graphics::TDIB* s = QuickCanvas()->Surface;
    if (!s) return;
    if (QuickCanvas()->OverPass & 1) {
      ++OverPaints;
      graphics::FillRectAlpha(*s, {0, 0, Width(), 2}, 0xFFFFFFFF, 256);
      return;
    }
    ++Paints;
    graphics::FillRectAlpha(*s, {0, 0, Width(), Height()}, Pixel, 256);
  }
  std::optional<platform::Region> GetRgn_BaseClip() const override {
    if (!HasBaseClip) return std::nullopt;
    std::vector<platform::Rect> rects;
    for (const vcl::TRect& r : BaseClip) rects.push_back({r.Left, r.Top, r.Right, r.Bottom});
    return platform::Region::FromRects(rects);
  }
};

template <typename T>
T* Make(vcl::TWinControl* parent, int l, int t, int w, int h) {
  auto* c = new T(parent);
  c->SetBounds(l, t, w, h);
  c->SetParent(parent);
  return c;
}

}  // namespace zelko::controls::testing
