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

// Lights up while the mouse is over it; a click swaps its colour.
struct HoverBox : TestBox {
  using TestBox::TestBox;
  uint32_t Normal = 0xFF3060C0, Hot = 0xFF60A0FF, Clicked = 0xFFFFC030;
  bool Over = false, Down = false;
  void Refresh() {
    Pixel = Down ? Clicked : Over ? Hot : Normal;
    Invalidate();
  }
  void MouseEnter() override { Over = true, Refresh(); }
  void MouseLeave() override { Over = false, Refresh(); }
  void Click() override { Down = !Down, Refresh(); }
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

// The control base's scene on a 500 x 105 root: an opaque, a transparent (inset 20) and a
// translucent box, the translucent one over a green bar, and a nested quick window holding a
// box with hot margins.
struct HoverScene {
  HoverBox *Opaque, *Transparent, *Translucent, *Inner;
  TestBox* Under;
  TestPanel* Nested;
  explicit HoverScene(TestPanel& root) {
    Opaque = Make<HoverBox>(&root, 10, 10, 80, 80);
    Transparent = Make<HoverBox>(&root, 110, 10, 80, 80);
    Transparent->SetQuickFlags(Transparent->QuickFlags() | qfTransparent);
    Transparent->Inset = 20;
    Under = Make<TestBox>(&root, 210, 30, 120, 40);
    Under->Pixel = 0xFF20C020;
    Translucent = Make<HoverBox>(&root, 230, 10, 80, 80);
    SetPaintAlpha(Translucent, 100);
    Nested = Make<TestPanel>(&root, 350, 5, 140, 95);
    Nested->Pixel = 0xFF505070;
    Inner = Make<HoverBox>(Nested, 10, 10, 60, 60);
    Inner->Margins = {6, 6, 6, 6};
    Inner->SetQuickFlags(Inner->QuickFlags() | qfHotMargins);
  }
};

}  // namespace zelko::controls::testing
