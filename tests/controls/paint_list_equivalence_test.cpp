// The culled paint of a root gives the same pixels as painting every control back to front
// with nothing culled, for random scenes of opaque, transparent, translucent and hidden
// controls and a nested window, over the whole root and over random areas.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "test_controls.h"

namespace zelko::controls {
namespace {

using testing::Make;
using testing::TestBox;
using testing::TestPanel;

struct Rng {
  uint32_t State;
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
  int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// Painter's algorithm: everything, bottom first, translucent controls faded over what lies
// beneath exactly as the paint path fades them.
void PaintNaive(TControl* c, graphics::TDIB& s, int x, int y) {
  if (!c->Visible() || c->PaintAlpha <= 0) return;
  auto draw = [&](graphics::TDIB& target) {
    PaintControlTo(c, target, x, y);
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      // A window's children show only inside it.
      const graphics::TRect keep = target.GetClipRect();
      target.IntersectClip({x, y, x + c->Width(), y + c->Height()}, 1);
      for (TControl* child : w->ControlList())
        if (!dynamic_cast<TWinControl*>(child)) PaintNaive(child, target, x + child->Left(), y + child->Top());
      for (TControl* child : w->ControlList())
        if (dynamic_cast<TWinControl*>(child)) PaintNaive(child, target, x + child->Left(), y + child->Top());
      target.SetClipRect(keep, 1);
    }
  };
  if (c->PaintAlpha >= 256) return draw(s);
  graphics::TDIB layer(s.Width(), s.Height(), 32, true);
  s.CopyTo(layer, 0, 0, s.FullRect());
  draw(layer);
  // Only the control's own rectangle is faded, as its entry's clip limits the paint path.
  const graphics::TRect r = graphics::Intersect({x, y, x + c->Width(), y + c->Height()}, s.FullRect());
  layer.BlendTo(s, r.Left, r.Top, r, -c->PaintAlpha);
}

TEST(PaintListEquivalence, culled_paint_equals_painting_everything_back_to_front) {
  Rng rng{0x2545F491u};
  for (int scene = 0; scene < 400; ++scene) {
    TestPanel root(nullptr);
    root.SetBounds(0, 0, 120, 60);
    root.Pixel = 0xFF101010;
    SetPaintRoot(&root, true);
    if (rng.In(0, 3) == 0) root.SetQuickFlags(root.QuickFlags() | qfClipByRects);
    std::vector<TControl*> all;
    TestPanel* nested = nullptr;
    if (rng.In(0, 1)) {
      nested = Make<TestPanel>(&root, rng.In(-10, 80), rng.In(-10, 40), rng.In(10, 60), rng.In(10, 40));
      nested->Pixel = 0xFF304050;
      if (rng.In(0, 3) == 0) SetPaintAlpha(nested, rng.In(1, 255));
    }
    const int count = rng.In(1, 10);
    for (int i = 0; i < count; ++i) {
      TWinControl* parent = nested && rng.In(0, 3) == 0 ? static_cast<TWinControl*>(nested) : &root;
      auto* b = Make<TestBox>(parent, rng.In(-10, 100), rng.In(-10, 50), rng.In(1, 50), rng.In(1, 40));
      b->Pixel = 0xFF000000u | (rng.Next() & 0xFFFFFF);
      switch (rng.In(0, 5)) {
        case 0:
          b->SetQuickFlags(b->QuickFlags() | qfTransparent);
          b->Inset = rng.In(1, 5);
          break;
        case 1:
          SetPaintAlpha(b, rng.In(0, 255));
          break;
        case 2:
          if (rng.In(0, 2) == 0) b->Hide();
          break;
        case 3:
          b->SetQuickFlags(b->QuickFlags() | qfClipByRects);
          break;
        default:
          break;
      }
      all.push_back(b);
    }
    graphics::TDIB expected(120, 60, 32, true);
    PaintNaive(&root, expected, 0, 0);

    for (int pass = 0; pass < 3; ++pass) {
      graphics::TDIB screen(120, 60, 32, false);
      TRect area{0, 0, 120, 60};
      if (pass > 0) {
        const int l = rng.In(0, 110), t = rng.In(0, 50);
        area = {l, t, rng.In(l + 1, 120), rng.In(t + 1, 60)};
      }
      root.PaintContainer(screen.Handle(), nullptr, &area);
      int differing = 0;
      for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) differing += screen.GetColor(x, y) != expected.GetColor(x, y);
      ASSERT_EQ(differing, 0) << "scene " << scene << " pass " << pass;
    }
  }
}

}  // namespace
}  // namespace zelko::controls
