// Selectors: the value model, the grid of cells, picking with the mouse and the wheel, and the
// switch's rules for its rows and columns.
#include "controls/value_model.h"

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "test_controls.h"
#include "vcl/application.h"

namespace zelko::controls {
namespace {

using testing::Make;
using testing::TestPanel;
namespace p = platform;

// Selectors sit on one panel that never gets a parent window: the mouse tests send messages to the
// panel, and the others call the selector directly. Both counters are shared by whatever a test
// adds.
struct SelectorTest : ::testing::Test {
  TestPanel Root{nullptr};
  int Changes = 0, Releases = 0;
  void SetUp() override { Root.SetBounds(0, 0, 300, 200); }
  // The handlers are attached only after Make has set bounds and parent, so nothing raised during
  // that setup is counted.
  template <typename T>
  T* Add(int l, int t, int w, int h) {
    T* c = Make<T>(&Root, l, t, w, h);
    c->OnChange = [this](vcl::TObject*) { ++Changes; };
    c->OnRelease = [this](vcl::TObject*) { ++Releases; };
    return c;
  }
  // Points are in the panel's coordinates, not the selector's. The release carries no key mask
  // because a button-up message no longer reports its own button as held.
  void Press(uint32_t down, uint32_t up, uintptr_t keys, TPoint at) {
    Root.Perform(down, keys, vcl::LParamFromPoint(at));
    Root.Perform(up, 0, vcl::LParamFromPoint(at));
  }
  void Click(TPoint at) { Press(p::WM_LBUTTONDOWN, p::WM_LBUTTONUP, p::MK_LBUTTON, at); }
  void MiddleClick(TPoint at) { Press(p::WM_MBUTTONDOWN, p::WM_MBUTTONUP, p::MK_MBUTTON, at); }
};

// The two cells are 13 pixels high, so y 12 and y 33 are local 2 and 23, in cells 0 and 1.
// Clicking the same half twice shows that the position does not pick the value: from 0 it goes 1,
// 0, 1, 0, 1.
TEST_F(SelectorTest, a_one_by_two_switch_toggles_on_either_half) {
  auto* s = Add<TSwitchSelector>(10, 10, 41, 26);
  s->SetNumCols(1);
  s->SetNumRows(2);
  ASSERT_EQ(s->Min(), 0);
  ASSERT_EQ(s->Max(), 1);
  const TPoint top{20, 12}, bottom{20, 33};
  for (TPoint at : {top, top, bottom, bottom, top}) {
    const int before = s->Value();
    Click(at);
    EXPECT_EQ(s->Value(), 1 - before) << at.Y;
  }
  EXPECT_EQ(Changes, 5);
}

TEST_F(SelectorTest, a_middle_click_returns_to_the_default_or_picks_when_there_is_none) {
  auto* s = Add<TSwitchSelector>(10, 10, 41, 26);
  s->SetNumCols(1);
  s->SetNumRows(2);
  MiddleClick({20, 12});  // no default: a pick, which toggles a two-value switch
  EXPECT_EQ(s->Value(), 1);
  s->SetDefaultValue(0);
  MiddleClick({20, 33});
  EXPECT_EQ(s->Value(), 0);
  EXPECT_EQ(Releases, 1);
  // A toggle would go from 0 to 1 here, so staying at 0 is what tells the default apart from a
  // pick.
  MiddleClick({20, 33});  // already at the default: no change, but the interaction ends
  EXPECT_EQ(s->Value(), 0);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(vcl::CaptureControl(), nullptr);
}

TEST_F(SelectorTest, change_value_fires_only_on_a_change_and_only_when_asked) {
  auto* s = Add<TNoPaintSelector>(0, 0, 90, 90);
  s->ChangeValue(0, true);
  EXPECT_EQ(Changes, 0);
  // The value moves silently, so the next call, from 4 to 5, accounts for the single change
  // counted.
  s->ChangeValue(4, false);
  EXPECT_EQ(s->Value(), 4);
  EXPECT_EQ(Changes, 0);
  s->ChangeValue(5, true);
  EXPECT_EQ(Changes, 1);
  s->ChangeValue(100, true);  // clamped to Max 8
  EXPECT_EQ(s->Value(), 8);
  s->SetOptions({seEndless});
  // 10 - 9 = 1, and below -1 + 9 = 8.
  s->ChangeValue(10, true);  // wrapped by the nine values
  EXPECT_EQ(s->Value(), 1);
  s->ChangeValue(-1, true);
  EXPECT_EQ(s->Value(), 8);
}

TEST_F(SelectorTest, the_wheel_turned_away_lowers_the_value_shift_doubles_the_step) {
  auto* s = Add<TNoPaintSelector>(0, 0, 90, 90);
  s->SetValue(4);
  struct Case {
    int delta;
    uintptr_t keys;
    int expected;
  } cases[] = {{120, 0, 3}, {-120, 0, 4}, {120, p::MK_SHIFT, 2}, {-240, p::MK_SHIFT, 4}};
  for (const Case& c : cases) {
    EXPECT_TRUE(s->DoMouseWheel(vcl::ShiftFromMouseKeys(c.keys), c.delta, {}));
    EXPECT_EQ(s->Value(), c.expected) << c.delta << " " << c.keys;
  }
  EXPECT_EQ(Releases, 4);
}

// 100 / 3 leaves cells 33 wide and one spare pixel. Along rows, index 4 is row 1, column 1 (1 * 3
// + 1); down columns, index 5 is column 2, row 1 (2 * 2 + 1). When made to fit, the last column
// starts at 67 and ends flush at 100.
TEST_F(SelectorTest, cells_count_along_rows_or_down_columns_and_may_be_made_to_fit) {
  auto* s = Add<TNoPaintSelector>(0, 0, 100, 50);
  s->SetNumCols(3);
  s->SetNumRows(2);
  EXPECT_EQ(s->Max(), 5);
  EXPECT_EQ(s->CellWidth, 33);
  EXPECT_EQ(s->CellHeight, 25);
  struct Case {
    TSelectorOptions options;
    int index;
    TRect rect;
    TPoint inside;
  } cases[] = {
      {{}, 4, {33, 25, 66, 50}, {40, 30}},
      {{}, 2, {66, 0, 99, 25}, {99, 0}},  // the last column's spare pixel belongs to it
      {{seAltOrder}, 1, {0, 25, 33, 50}, {10, 40}},
      {{seAltOrder}, 2, {33, 0, 66, 25}, {40, 10}},
      {{seMustFit}, 2, {67, 0, 100, 25}, {99, 10}},
      {{seMustFit, seAltOrder}, 5, {67, 25, 100, 50}, {80, 49}},
  };
  for (const Case& c : cases) {
    s->SetOptions(c.options);
    EXPECT_EQ(s->CellRect(c.index), c.rect) << c.index;
    EXPECT_EQ(s->CellAt(c.inside.X, c.inside.Y), c.index) << c.index;
  }
  // This replaces the whole option set, so the cells are 33 wide again and the last column ends at
  // 99, exclusive.
  s->SetOptions({seCacheCellRect});
  ASSERT_EQ(s->Cells.size(), 6u);
  EXPECT_EQ(s->CellAt(80, -20), 2);        // clamped into the control: the top row
  EXPECT_EQ(s->CellAt(99, 40), kNoValue);  // the spare column belongs to no cached cell
}

TEST_F(SelectorTest, hints_follow_the_mouse_and_cells_without_one_show_none) {
  auto* s = Add<TNoPaintSelector>(0, 0, 90, 30);
  s->SetNumCols(3);
  s->SetNumRows(1);
  s->Hint = u"Mode";
  // Three cells but two hints, so the cell at x 80 has none.
  s->Hints = {u"Low", u"Mid"};
  vcl::Application().DirectHint(nullptr, u"");
  s->Pick(45, 10, false);
  EXPECT_EQ(vcl::Application().Hint(), u"Mode: Mid");
  // A marker text: it survives only if the next pick sets no hint.
  vcl::Application().DirectHint(nullptr, u"-");
  s->Pick(80, 10, false);
  EXPECT_EQ(vcl::Application().Hint(), u"-");
  // Picks with false as the last argument showed hints for cells 1 and 2 but left the value alone.
  EXPECT_EQ(s->Value(), 0);
  s->Hint = u"";
  s->Pick(5, 10, true);
  EXPECT_EQ(vcl::Application().Hint(), u"Low");
}

TEST_F(SelectorTest, a_switch_has_at_most_two_columns_and_one_line_across) {
  auto* s = Add<TSwitchSelector>(0, 0, 60, 40);
  struct Step {
    bool cols;
    int n, expectCols, expectRows;
  } steps[] = {{false, 2, 1, 2}, {true, 5, 2, 1}, {false, 1, 2, 1}, {false, 3, 1, 3}, {true, 1, 1, 3}};
  for (const Step& st : steps) {
    st.cols ? s->SetNumCols(st.n) : s->SetNumRows(st.n);
    EXPECT_EQ(s->NumCols(), st.expectCols);
    EXPECT_EQ(s->NumRows(), st.expectRows);
    EXPECT_EQ(s->Max(), st.expectCols * st.expectRows - 1);
  }
  s->SetNumRows(2);
  s->SetBounds(0, 0, 60, 80);
  EXPECT_EQ(s->CellHeight, 40);  // a switch's cells follow every resize
}

TEST_F(SelectorTest, a_switch_track_takes_its_parents_colour_until_it_has_its_own) {
  Root.SetColor(3880753);
  auto* s = Add<TSwitchSelector>(0, 0, 41, 26);
  EXPECT_EQ(s->Color(), 3880753);
  Root.SetColor(4604732);
  EXPECT_EQ(s->Color(), 4604732);
  s->SetColor(vcl::TColor{255});
  // The parent must change after the switch got its own colour, or the test would not show that
  // inheriting has stopped.
  Root.SetColor(3880753);
  EXPECT_EQ(s->Color(), vcl::TColor{255});
}

}  // namespace
}  // namespace zelko::controls
