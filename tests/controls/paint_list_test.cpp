// The paint list: front-to-back build with opacity culling, kinds, base clips, stale and
// locked lists, and invalidation cut to the visible part.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "test_controls.h"
#include "vcl/custom_control.h"

namespace zelko::controls {
namespace {

using testing::Make;
using testing::TestBox;
using testing::TestPanel;

// Builds small control trees under a 500 by 105 paint root and checks which entries its paint list
// holds and which rectangles an invalidation comes down to. Children made later lie on top, and
// the entries run front first, so an opaque control can remove what comes after it. Changes made
// through setters mark the list stale, and EnsurePaintList rebuilds it before it is read. Nested
// windows keep lists of their own, brought up to date along with the root's.
struct PaintListTest : ::testing::Test {
  PaintListTest() {
    root.SetBounds(0, 0, 500, 105);
    SetPaintRoot(&root, true);
  }
  // Brings the list up to date on each call, so a test can change a control and ask again. The
  // reference is to the canvas's own list, not a snapshot, so read it before the next change.
  const TQuickPaintList& RootList() {
    EnsurePaintList(&root);
    return root.QuickCanvas()->PaintList();
  }
  // Kinds of the entries of a control in a list, front first.
  static std::vector<int> KindsOf(const TQuickPaintList& list, const TControl* c) {
    std::vector<int> kinds;
    for (const TPaintEntry& e : list.Entries())
      if (e.Control == c) kinds.push_back(e.Kind);
    return kinds;
  }
  // Overlapping rectangles would be counted twice, so the sum equals the visible area only when
  // they are disjoint. The width is widened before multiplying to keep the product from
  // overflowing int.
  static long long Area(const std::vector<TRect>& rects) {
    long long a = 0;
    for (const TRect& r : rects) a += static_cast<long long>(r.Width()) * r.Height();
    return a;
  }
  TestPanel root{nullptr};
};

TEST_F(PaintListTest, knob_fully_covered_by_an_opaque_sibling_has_no_entry_and_invalidates_nothing) {
  auto* knob = Make<TestBox>(&root, 20, 20, 40, 40);
  auto* cover = Make<TestBox>(&root, 10, 10, 100, 60);  // on top of the knob
  EXPECT_TRUE(KindsOf(RootList(), knob).empty());
  EXPECT_EQ(KindsOf(RootList(), cover), std::vector<int>{pkWindowless});
  EXPECT_TRUE(VisibleRectsInRoot(&root, knob, knob->BoundsRect()).empty());
  // The background entry no longer holds what the cover hides.
  const TPaintEntry& back = RootList().Entries().back();
  EXPECT_EQ(back.Kind, pkBackground);
  ASSERT_TRUE(back.Region.has_value());
  // The cover lies wholly inside the root, so 52500 - 6000 = 46500 pixels remain.
  EXPECT_EQ(back.Region->Area(), 500LL * 105 - 100 * 60);
}

TEST_F(PaintListTest, partly_covered_control_invalidates_only_its_visible_part) {
  auto* knob = Make<TestBox>(&root, 20, 20, 40, 40);
  Make<TestBox>(&root, 40, 0, 100, 105);  // hides the knob's right half
  const std::vector<TRect> rects = VisibleRectsInRoot(&root, knob, knob->BoundsRect());
  // The knob spans x 20 to 60 and the cover starts at 40, which leaves a strip 20 wide and 40
  // high, 800 pixels in one rectangle.
  EXPECT_EQ(Area(rects), 20 * 40);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], (TRect{20, 20, 40, 60}));
}

TEST_F(PaintListTest, transparent_and_translucent_controls_hide_nothing_beneath) {
  // The upper box contains the whole knob in each case, so only its flags and alpha decide. Alpha
  // 256 is opaque, 100 lets the knob show through, and 0 paints nothing at all.
  struct Case {
    uint32_t flags;
    int alpha;
    bool hides;
  } cases[] = {
      {kGraphicControlQuickFlags, 256, true},
      {kGraphicControlQuickFlags | qfTransparent, 256, false},
      {kGraphicControlQuickFlags, 100, false},
      {kGraphicControlQuickFlags, 0, false},
  };
  for (const Case& c : cases) {
    TestPanel panel(nullptr);
    panel.SetBounds(0, 0, 200, 100);
    SetPaintRoot(&panel, true);
    auto* knob = Make<TestBox>(&panel, 20, 20, 40, 40);
    auto* over = Make<TestBox>(&panel, 0, 0, 100, 100);
    over->SetQuickFlags(c.flags);
    SetPaintAlpha(over, c.alpha);
    EnsurePaintList(&panel);
    const bool knobListed = !KindsOf(panel.QuickCanvas()->PaintList(), knob).empty();
    EXPECT_EQ(knobListed, !c.hides) << c.flags << " " << c.alpha;
  }
}

TEST_F(PaintListTest, over_children_pass_comes_first_and_no_background_leaves_the_container_out) {
  Make<TestBox>(&root, 0, 0, 10, 10);
  root.SetQuickFlags(root.QuickFlags() | qfPaintOverChildren);
  EXPECT_EQ(RootList().Entries().front().Kind, pkOverChildren);
  // The root frames its child's entry: the pass over the children comes before it and the
  // background after it.
  EXPECT_EQ(KindsOf(RootList(), &root), (std::vector<int>{pkOverChildren, pkBackground}));
  // The flag for painting over children is cleared in the same call, so the root has no other
  // reason to be listed.
  root.SetQuickFlags((root.QuickFlags() & ~qfPaintOverChildren) | qfNoBackground);
  EXPECT_TRUE(KindsOf(RootList(), &root).empty());
  // A windowless control with NoBackground is not entered either.
  auto* hidden = Make<TestBox>(&root, 50, 0, 10, 10);
  hidden->SetQuickFlags(hidden->QuickFlags() | qfNoBackground);
  EXPECT_TRUE(KindsOf(RootList(), hidden).empty());
}

TEST_F(PaintListTest, nested_window_has_its_own_list_and_an_opaque_one_hides_what_lies_under_it) {
  auto* under = Make<TestBox>(&root, 100, 10, 30, 30);
  auto* nested = Make<TestPanel>(&root, 90, 0, 100, 100);
  auto* inner = Make<TestBox>(nested, 5, 5, 20, 20);
  EXPECT_EQ(KindsOf(RootList(), nested), std::vector<int>{pkNestedWindow});
  EXPECT_TRUE(KindsOf(RootList(), under).empty());
  // The RootList calls above also built this list, so it can be read without an EnsurePaintList of
  // its own.
  const TQuickPaintList& nestedList = nested->QuickCanvas()->PaintList();
  EXPECT_EQ(KindsOf(nestedList, inner), std::vector<int>{pkWindowless});
  EXPECT_EQ(KindsOf(nestedList, nested), std::vector<int>{pkBackground});
  // Offsets are in the nested window's own coordinates.
  EXPECT_EQ(nestedList.Entries().front().OffsetX, 5);
  // Seen through a translucent nested window, the control beneath is painted again.
  SetPaintAlpha(nested, 128);
  EXPECT_EQ(KindsOf(RootList(), under), std::vector<int>{pkWindowless});
}

TEST_F(PaintListTest, a_foreign_window_and_a_nested_paint_root_take_their_bounds_out) {
  auto* under = Make<TestBox>(&root, 10, 10, 20, 20);
  auto* under2 = Make<TestBox>(&root, 210, 10, 20, 20);
  auto* foreign = Make<vcl::TCustomControl>(&root, 0, 0, 100, 100);
  auto* nestedRoot = Make<TestPanel>(&root, 200, 0, 100, 100);
  SetPaintRoot(nestedRoot, true);
  // Each box lies wholly inside the window above it. Neither window gets an entry in this list,
  // yet what it covers is still left out.
  EXPECT_TRUE(KindsOf(RootList(), under).empty());
  EXPECT_TRUE(KindsOf(RootList(), under2).empty());
  EXPECT_TRUE(KindsOf(RootList(), foreign).empty());
  EXPECT_TRUE(KindsOf(RootList(), nestedRoot).empty());
}

TEST_F(PaintListTest, base_clip_limits_the_entries_and_is_dropped_when_it_is_everything) {
  auto* right = Make<TestBox>(&root, 300, 10, 20, 20);
  auto* left = Make<TestBox>(&root, 10, 10, 20, 20);
  root.HasBaseClip = true;
  root.BaseClip = {{0, 0, 250, 105}};
  // The clip fields are plain members, so writing them does not mark the list stale; this call has
  // to.
  InvalidatePaintList(&root);
  EXPECT_TRUE(KindsOf(RootList(), right).empty());
  EXPECT_FALSE(KindsOf(RootList(), left).empty());
  ASSERT_TRUE(RootList().BaseClip.has_value());
  // This clip equals the root's full bounds, so the list keeps none and the right box comes back.
  root.BaseClip = {{0, 0, 500, 105}};
  InvalidatePaintList(&root);
  EXPECT_FALSE(RootList().BaseClip.has_value());
  EXPECT_FALSE(KindsOf(RootList(), right).empty());
}

TEST_F(PaintListTest, structural_changes_make_the_list_stale) {
  auto* a = Make<TestBox>(&root, 0, 0, 10, 10);
  auto* b = Make<TestBox>(&root, 20, 0, 10, 10);
  auto* nested = Make<TestPanel>(&root, 100, 0, 50, 50);
  auto* inner = Make<TestBox>(nested, 0, 0, 10, 10);
  // The cases run in order on the same controls and build on each other: "show" undoes "hide", and
  // "alpha from 0" needs the 0 set just before. Hiding the nested window comes last, after the
  // cases that change its children.
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"insert", [&] { Make<TestBox>(&root, 0, 50, 5, 5); }},
      {"insert nested", [&] { Make<TestBox>(nested, 0, 20, 5, 5); }},
      {"remove", [&] { b->SetParent(nullptr), b->SetParent(&root); }},
      {"hide", [&] { a->Hide(); }},
      {"show", [&] { a->Show(); }},
      {"move", [&] { a->SetLeft(2); }},
      {"move nested child", [&] { inner->SetLeft(3); }},
      {"size", [&] { a->SetWidth(12); }},
      {"z-order", [&] { a->BringToFront(); }},
      {"align", [&] { inner->SetAlign(vcl::alTop); }},
      {"alpha to 0", [&] { SetPaintAlpha(a, 0); }},
      {"alpha from 0", [&] { SetPaintAlpha(a, 50); }},
      {"alpha to 256", [&] { SetPaintAlpha(a, 256); }},
      {"transparent", [&] { a->SetQuickFlags(a->QuickFlags() | qfTransparent); }},
      {"hide nested", [&] { nested->Hide(); }},
  };
  for (const Case& c : cases) {
    // Without a rebuild here, staleness left by the previous case would let this one pass whatever
    // its change does.
    EnsurePaintList(&root);
    ASSERT_FALSE(root.QuickCanvas()->PaintList().Stale());
    c.change();
    EXPECT_TRUE(root.QuickCanvas()->PaintList().Stale()) << c.what;
  }
  // A change of opacity within the translucent range keeps the layout.
  EnsurePaintList(&root);
  // The loop left a at 256, so going to 100 crosses from opaque to translucent. The rebuild below
  // absorbs that, and only the step from 120 to 130 is judged.
  SetPaintAlpha(a, 100);
  SetPaintAlpha(a, 120);
  EnsurePaintList(&root);
  SetPaintAlpha(a, 130);
  EXPECT_FALSE(root.QuickCanvas()->PaintList().Stale());
}

TEST_F(PaintListTest, hidden_nested_window_clears_its_lists) {
  auto* nested = Make<TestPanel>(&root, 100, 0, 50, 50);
  auto* deeper = Make<TestPanel>(nested, 0, 0, 20, 20);
  Make<TestBox>(deeper, 0, 0, 5, 5);
  EnsurePaintList(&root);
  // Shows that the deeper list was filled, so the zero after hiding comes from clearing it.
  // Clearing reaches windows nested further down, and an emptied list counts as up to date, not
  // stale.
  EXPECT_GT(deeper->QuickCanvas()->PaintList().Count(), 0);
  nested->Hide();
  EnsurePaintList(&root);
  EXPECT_EQ(deeper->QuickCanvas()->PaintList().Count(), 0);
  EXPECT_FALSE(deeper->QuickCanvas()->PaintList().Stale());
  EXPECT_TRUE(KindsOf(RootList(), nested).empty());
}

TEST_F(PaintListTest, locked_list_is_not_used_for_invalidation) {
  auto* knob = Make<TestBox>(&root, 20, 20, 40, 40);
  Make<TestBox>(&root, 0, 0, 100, 100);
  EnsurePaintList(&root);
  ++root.QuickCanvas()->PaintList().LockCount;
  // The knob is fully covered, but a locked list is not consulted, so its whole bounds come back.
  // Once the count is lowered again the same query gives nothing.
  EXPECT_EQ(VisibleRectsInRoot(&root, knob, knob->BoundsRect()), (std::vector<TRect>{knob->BoundsRect()}));
  --root.QuickCanvas()->PaintList().LockCount;
  EXPECT_TRUE(VisibleRectsInRoot(&root, knob, knob->BoundsRect()).empty());
}

TEST_F(PaintListTest, invalidation_in_a_nested_window_is_offset_to_the_root) {
  auto* nested = Make<TestPanel>(&root, 100, 10, 100, 50);
  auto* knob = Make<TestBox>(nested, 5, 5, 20, 20);
  EnsurePaintList(&root);
  TControl* found = nullptr;
  // The nested window sits at (100, 10) in the root, so x 5 to 25 becomes 105 to 125 and y 5 to 25
  // becomes 15 to 35. The last argument receives the root those coordinates belong to.
  EXPECT_EQ(VisibleRectsInRoot(nested, knob, {5, 5, 25, 25}, &found), (std::vector<TRect>{{105, 15, 125, 35}}));
  EXPECT_EQ(found, &root);
  // A stale root list is rebuilt first: a control added since is found.
  auto* later = Make<TestBox>(nested, 50, 5, 10, 10);
  EXPECT_EQ(VisibleRectsInRoot(nested, later, later->BoundsRect()), (std::vector<TRect>{{150, 15, 160, 25}}));
}

}  // namespace
}  // namespace zelko::controls
