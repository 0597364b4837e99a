// A level window laid out and painted without a platform window: columns, placement in the
// work area, scrolling, selection moves and the painted look.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "graphics/color_math.h"
#include "menu_fixture.h"
#include "menus/menu_glyphs.h"

namespace zelko::menus::testing {
namespace {

// Lays out menu levels in a work area chosen by the test, then reads back columns, scroll range,
// selection and painted pixels. Level builds the root window and runs its layout, so items,
// options and default flags have to be in the fixture's menu before that call. Tests that need
// another alignment or a deeper level build the window themselves in the same order: construct,
// override the work area, lay out. Gestures, wheel turns and fling steps are fed in by direct
// calls with made-up times, so results do not depend on a real clock.
class MenuWindow : public MenuTest {
 protected:
  // Set in the constructor because googletest runs it before SetUp.
  MenuWindow() { WithHost = false; }
  // The override has to stand between construction and Layout, or the placement would be worked
  // out without it. A null shown means the root items. The caller owns the window, and the menu
  // must outlive it.
  std::unique_ptr<TQuickPopupMenuWindow> Level(vcl::TRect workArea, int x, int y, vcl::TMenuItem* shown = nullptr) {
    auto w = std::make_unique<TQuickPopupMenuWindow>(Menu, shown ? shown : Menu->Items(), 0);
    w->WorkAreaOverride = workArea;
    w->Layout(x, y, vcl::paLeft);
    return w;
  }
  // The last letter repeats after 26 items: 60 items run A to Z twice and then A to H. Captions
  // are therefore not unique, and the tests tell items apart by pointer or index.
  void AddMany(int n, const std::u16string& stem) {
    for (int i = 0; i < n; ++i) Add(stem + std::u16string(1, char16_t(u'A' + i % 26)));
  }
};

// Gives the colour with full alpha, so that a comparison with Pixel32 checks all 32 bits and not
// the colour alone.
uint32_t Opaque(vcl::TColor c) { return graphics::ColorToOpaquePixel(static_cast<uint32_t>(c)); }

TEST_F(MenuWindow, a_tall_menu_breaks_into_columns_that_fit_the_work_area) {
  AddMany(60, u"Parameter ");
  const vcl::TRect wa{0, 0, 1200, 400};
  auto w = Level(wa, 100, 20);
  ASSERT_GT(w->Columns().size(), 1u);
  const TQuickMenuProp& p = w->Prop;
  for (const TMenuItemLayout& l : w->Items()) {
    // A level leaves 1 pixel free above and 12 below, so with a height of 400 the lowest row, the
    // bottom margin and the border must end by 387.
    EXPECT_LE(l.Rect.Bottom + p.MarginBottom + p.BorderWidth, wa.Height() - 1 - 12) << l.Column;
    // Column is an index into Columns(), and a row starts exactly at the left edge of its column.
    EXPECT_EQ(l.Rect.Left, w->Columns()[static_cast<size_t>(l.Column)].Left);
  }
  EXPECT_FALSE(w->ScrollBar.Visible);  // the columns fit side by side
  w->Scroll(40);
  EXPECT_EQ(w->ScrollOffset(), 0);  // and do not scroll
  EXPECT_EQ(w->Width(), w->TotalWidth());
  // Asked for at y = 20, a level higher than 368 can only end by 388 if the layout moves it up.
  EXPECT_LE(w->Top() + w->Height(), wa.Bottom - 12);
}

TEST_F(MenuWindow, columns_wider_than_the_screen_scroll_and_a_pan_moves_them) {
  AddMany(80, u"A rather long parameter name number ");
  const vcl::TRect wa{0, 0, 500, 300};
  auto w = Level(wa, 10, 10);
  ASSERT_GT(w->Columns().size(), 2u);
  ASSERT_TRUE(w->ScrollBar.Visible);
  // One pixel stays free at each side of the work area.
  EXPECT_EQ(w->Width(), 500 - 2);
  // The range is the hidden width, so the largest offset brings the right edge of the content to
  // the right edge of the window.
  EXPECT_EQ(w->ScrollBar.Max, w->TotalWidth() - w->Width());
  EXPECT_EQ(w->ScrollBar.LineSize, 50);
  EXPECT_EQ(w->ScrollBar.PageSize, 200);
  EXPECT_EQ(w->ScrollBar.Bounds.Height(), 17);
  // The fields are begin, end and the pointer's x. Dragging from 300 to 240 pulls the content 60
  // to the left, which is an offset of 60.
  w->FormGesture({true, false, 300});
  w->FormGesture({false, false, 240});
  EXPECT_EQ(w->ScrollOffset(), 60);
  // The end carries a position too: 100 pixels right of the start would give an offset of -100,
  // which is held at 0.
  w->FormGesture({false, true, 400});
  EXPECT_EQ(w->ScrollOffset(), 0);  // clamped at the start
  w->Wheel(-120);                   // a notch towards the user scrolls right by a line
  EXPECT_EQ(w->ScrollOffset(), 50);
  // The item under a point moves with the scroll.
  const TMenuItemLayout& first = w->Items()[0];
  // Rects stay in unscrolled coordinates. At offset 50 a point 60 pixels into the view of the row
  // is 110 pixels into the row itself, so this needs a column wider than that.
  EXPECT_EQ(w->ItemAt(first.Rect.Left + 60, first.Rect.Top + 1), first.Item);
}

TEST_F(MenuWindow, the_pan_gesture_comes_with_the_scroll_bar) {
  auto narrow = Level({0, 0, 1200, 800}, 10, 10);
  EXPECT_FALSE(narrow->ScrollBar.Visible);
  EXPECT_TRUE(narrow->Touch.InteractiveGestures.Empty());
  // The first window is not laid out again; the added items count for the second one only.
  AddMany(80, u"A rather long parameter name number ");
  auto wide = Level({0, 0, 500, 300}, 10, 10);
  ASSERT_TRUE(wide->ScrollBar.Visible);
  // Compared as a whole set, so a further gesture switched on beside the pan would fail as well.
  EXPECT_EQ(wide->Touch.InteractiveGestures, vcl::TInteractiveGestures{vcl::igPan});
  // Laid out again where everything fits, it gives the pan up.
  wide->WorkAreaOverride = vcl::TRect{0, 0, 20000, 4000};
  // The same window is laid out twice, so the second layout must also clear what the first one
  // switched on.
  wide->Layout(10, 10, vcl::paLeft);
  EXPECT_FALSE(wide->ScrollBar.Visible);
  EXPECT_TRUE(wide->Touch.InteractiveGestures.Empty());
}

TEST_F(MenuWindow, a_pan_let_go_flings_the_columns_on_and_slows_to_a_stop) {
  AddMany(80, u"A rather long parameter name number ");
  auto w = Level({0, 0, 500, 300}, 10, 10);
  ASSERT_TRUE(w->ScrollBar.Visible);
  struct Case {
    const char* Name;
    uint32_t LetGoAfter;  // ms after the last move
    bool Flings;
  };
  for (const Case& c : {Case{"let go while moving", 16, true}, Case{"let go after a pause", 400, false}}) {
    SCOPED_TRACE(c.Name);
    // The second case starts from the beginning again, wherever the fling of the first one ended.
    w->Scroll(0);
    // The fourth field is the time in milliseconds. The let-go is a movement as well: 300 to 260
    // gives the offset of 40 in both cases, and only the time before it decides about the fling.
    w->FormGesture({true, false, 300, 1000});
    w->FormGesture({false, false, 280, 1016});
    w->FormGesture({false, true, 260, 1016 + c.LetGoAfter});  // 1.25 pixels a millisecond
    EXPECT_EQ(w->ScrollOffset(), 40);
    EXPECT_EQ(w->ScrollBar.Flinging(), c.Flings);
    // The huge first lastStep lets any first step pass, and adding 1 to it does not overflow.
    int last = w->ScrollOffset(), lastStep = 1 << 30, steps = 0;
    // The bound turns a fling that never ends into a failed check instead of a hanging test.
    while (w->ScrollBar.Flinging() && steps < 1000) {
      // Time moves on only through this call, 16 ms at a time.
      w->ScrollBar.FlingStep(16);
      const int step = w->ScrollOffset() - last;
      EXPECT_GE(step, 0);
      EXPECT_LE(step, lastStep + 1);  // slowing down (whole pixels round either way)
      last = w->ScrollOffset(), lastStep = step, ++steps;
    }
    EXPECT_FALSE(w->ScrollBar.Flinging());
    if (!c.Flings) {
      EXPECT_EQ(w->ScrollOffset(), 40);
      continue;
    }
    // The speed falls to a hundredth in 1.5 s, when the fling ends: the way on is
    // 0.99 x speed x 1.5 s / ln 100, about 403 pixels.
    EXPECT_NEAR(w->ScrollOffset(), std::min(40 + 403, w->ScrollBar.Max), 2);
    // 1500 / 16 is 93 in whole numbers, so step 94, at 1504 ms, is the last one allowed.
    EXPECT_LE(steps, 1500 / 16 + 1);  // over within the inertia time
  }
  // A fling towards the start stops there.
  w->Scroll(30);
  // Dragging right from 100 to 120 takes 20 off the offset of 30. The speed of 1 pixel a
  // millisecond would carry it some 320 further, far past the 10 that are left.
  w->FormGesture({true, false, 100, 2000});
  w->FormGesture({false, false, 110, 2010});
  w->FormGesture({false, true, 120, 2020});
  EXPECT_EQ(w->ScrollOffset(), 10);
  for (int i = 0; i < 100 && w->ScrollBar.Flinging(); ++i) w->ScrollBar.FlingStep(16);
  EXPECT_EQ(w->ScrollOffset(), 0);
  EXPECT_FALSE(w->ScrollBar.Flinging());
  // A wheel turn takes over from a fling.
  w->FormGesture({true, false, 300, 3000});
  // Starting from offset 0 the drag to 260 gives 40. No FlingStep runs before the wheel turn, so
  // the sum below is exactly 40 plus one line of 50.
  w->FormGesture({false, false, 280, 3010});
  w->FormGesture({false, true, 260, 3020});
  ASSERT_TRUE(w->ScrollBar.Flinging());
  w->Wheel(-120);
  EXPECT_FALSE(w->ScrollBar.Flinging());
  EXPECT_EQ(w->ScrollOffset(), 40 + 50);
}

TEST_F(MenuWindow, left_and_right_move_to_the_same_height_in_the_next_column_and_keep_it_in_view) {
  Menu->Items()->Clear();  // rows of one height only
  AddMany(80, u"A rather long parameter name number ");
  auto w = Level({0, 0, 500, 300}, 10, 10);
  ASSERT_GT(w->Columns().size(), 2u);
  // The reference holds throughout because nothing lays the window out again; moves only change
  // the selection and the offset.
  const std::vector<TMenuItemLayout>& items = w->Items();
  w->SelectItem(items[8].Item);  // the third selectable row of the first column
  const int row = items[8].Rect.Top;
  for (int column = 1; column < static_cast<int>(w->Columns().size()); ++column) {
    ASSERT_TRUE(w->MoveColumn(1));
    const TMenuItemLayout& hot = items[static_cast<size_t>(w->IndexOf(w->HotItem()))];
    EXPECT_EQ(hot.Column, column);
    // The last column may have fewer rows, so there the selection can land at another height and
    // only its column is checked.
    if (column < static_cast<int>(w->Columns().size()) - 1) {
      EXPECT_EQ(hot.Rect.Top, row);
    }
    const TMenuColumn& c = w->Columns()[static_cast<size_t>(column)];
    // Column edges are in content coordinates. Less the scroll offset, both must lie within the
    // item area, which shows that the move scrolled the whole column into view.
    EXPECT_GE(c.Left - w->ScrollOffset(), w->ItemArea().Left);
    EXPECT_LE(c.Left + c.Width - w->ScrollOffset(), w->ItemArea().Right);
  }
  EXPECT_FALSE(w->MoveColumn(1));  // no column after the last
  ASSERT_TRUE(w->MoveColumn(-1));
  // One back from the last column is the last but one, so the refused move before it left the
  // selection where it was.
  EXPECT_EQ(items[static_cast<size_t>(w->IndexOf(w->HotItem()))].Column, static_cast<int>(w->Columns().size()) - 2);
}

TEST_F(MenuWindow, presses_on_the_scroll_bar_step_a_line_at_the_arrows_and_a_page_on_the_track) {
  AddMany(80, u"A rather long parameter name number ");
  auto w = Level({0, 0, 500, 300}, 10, 10);
  ASSERT_TRUE(w->ScrollBar.Visible);
  const graphics::TRect b = w->ScrollBar.Bounds;
  const int y = (b.Top + b.Bottom) / 2;
  // Press takes a point in window coordinates and tells whether the bar used it. Two pixels inside
  // the right end is the right arrow.
  EXPECT_TRUE(w->ScrollBar.Press({b.Right - 2, y}));
  EXPECT_EQ(w->ScrollOffset(), 50);
  EXPECT_TRUE(w->ScrollBar.Press({b.Right - w->ScrollBar.ArrowsWidth - 2, y}));  // the track right of the knob
  // A page of 200 on top of the 50 gives 250, unless the range ends sooner. The left arrow then
  // takes 50 off whichever of the two was reached.
  EXPECT_EQ(w->ScrollOffset(), std::min(250, w->ScrollBar.Max));
  EXPECT_TRUE(w->ScrollBar.Press({b.Left + 1, y}));
  EXPECT_EQ(w->ScrollOffset(), std::min(250, w->ScrollBar.Max) - 50);
  // One pixel above the bar is not its business, so the press is left to others.
  EXPECT_FALSE(w->ScrollBar.Press({b.Left + 1, b.Top - 1}));
}

TEST_F(MenuWindow, single_column_option_shows_one_column_at_a_time) {
  AddMany(60, u"Parameter ");
  // Set before Level, since the option changes the width the layout chooses.
  Menu->SetOptions(Menu->Options() + TQuickPopupOptions{poSingleColumn});
  auto w = Level({0, 0, 1200, 400}, 100, 20);
  ASSERT_GT(w->Columns().size(), 1u);
  int widest = 0;
  for (const TMenuColumn& c : w->Columns()) widest = std::max(widest, c.Width);
  const TQuickMenuProp& p = w->Prop;
  // The items still break into several columns, but the window is only as wide as the widest plus
  // borders and margins. The remaining columns are reached by scrolling, even though the work area
  // has room beside them.
  EXPECT_EQ(w->Width(), widest + 2 * p.BorderWidth + p.MarginLeft + p.MarginRight);
  EXPECT_TRUE(w->ScrollBar.Visible);
}

TEST_F(MenuWindow, knob_width_of_the_scroll_bar) {
  // The values fit a quarter of the track, rounded down, plus 2, and never more than 128: 503
  // gives 125 + 2 = 127, 504 gives 126 + 2 = 128, and 2000 stays at 128.
  for (auto [track, knob] : {std::pair{0, 2}, {100, 27}, {503, 127}, {504, 128}, {2000, 128}})
    EXPECT_EQ(TQuickPopupMenuWindow::ScrollBarSetKnobWidth(track), knob) << track;
}

TEST_F(MenuWindow, placement_keeps_the_screen_margins) {
  const vcl::TRect wa{0, 0, 800, 600};
  struct Case {
    int X, Y;
    vcl::TPopupAlignment Align;
    int Left, Top;  // -1: right or bottom edge at the margin
  };
  // In turn: too low, so moved up to end at 588; too far right, so moved left to end at 799; off
  // the top left corner, so brought to 1, 1; and centred on x = 400.
  for (const Case& c : {Case{100, 590, vcl::paLeft, 100, -1}, Case{795, 100, vcl::paLeft, -1, 100},
                        Case{-50, -50, vcl::paLeft, 1, 1}, Case{400, 100, vcl::paCenter, -2, 100}}) {
    // One number names the case in a failure: 795 and 100 show as 795100.
    SCOPED_TRACE(c.X * 1000 + c.Y);
    auto w = std::make_unique<TQuickPopupMenuWindow>(Menu, Menu->Items(), 0);
    w->WorkAreaOverride = wa;
    w->Layout(c.X, c.Y, c.Align);
    if (c.Top == -1)
      EXPECT_EQ(w->Top() + w->Height(), 600 - 12);
    else
      EXPECT_EQ(w->Top(), c.Top);
    if (c.Left == -1)
      EXPECT_EQ(w->Left() + w->Width(), 800 - 1);
    else if (c.Left == -2)
      EXPECT_EQ(w->Left(), 400 - w->Width() / 2);
    else
      EXPECT_EQ(w->Left(), c.Left);
  }
}

TEST_F(MenuWindow, min_width_widens_the_last_column) {
  MenuProp().MinWidth = 400;
  auto w = Level({0, 0, 1200, 800}, 10, 10);
  // Put back once the layout is done, as the property belongs to the menu and not to this window;
  // the widths checked below are already fixed.
  MenuProp().MinWidth = 0;
  EXPECT_EQ(w->Width(), 400);
  // The row must grow with its column, or its fill would stop short of the widened edge.
  EXPECT_EQ(w->Items()[0].Rect.Right - w->Items()[0].Rect.Left, w->Columns()[0].Width);
}

TEST_F(MenuWindow, keyboard_moves_skip_separators_and_disabled_items_and_wrap) {
  auto w = Level({0, 0, 1200, 800}, 10, 10);
  // Selectable: Reset, Automate, MIDI learn (the separator and the disabled last entry are
  // skipped, also when the selection wraps).
  struct Case {
    std::function<void(TQuickPopupMenuWindow&)> Move;
    vcl::TMenuItem* Expected;
  };
  // The cases run in order on one window, each from where the last one ended. From Learn, -2
  // passes Automate and gives Reset; 6 and -6 go twice round the three selectable items and come
  // back to Learn. With nothing to scroll, a wheel notch moves the selection, here from Learn
  // round to Reset.
  const Case cases[] = {
      {[](auto& x) { x.MoveSelection(1); }, Reset},   {[](auto& x) { x.MoveSelection(1); }, Automate},
      {[](auto& x) { x.MoveSelection(1); }, Learn},   {[](auto& x) { x.MoveSelection(1); }, Reset},
      {[](auto& x) { x.MoveSelection(-1); }, Learn},  {[](auto& x) { x.MoveSelection(-2); }, Reset},
      {[](auto& x) { x.SelectFirst(false); }, Reset}, {[](auto& x) { x.SelectFirst(true); }, Learn},
      {[](auto& x) { x.MoveSelection(6); }, Learn},   {[](auto& x) { x.MoveSelection(-6); }, Learn},
      {[](auto& x) { x.Wheel(-120); }, Reset},
  };
  int i = 0;
  for (const Case& c : cases) {
    c.Move(*w);
    EXPECT_EQ(w->HotItem(), c.Expected) << "move " << i++;
  }
}

TEST_F(MenuWindow, default_item_starts_selected_and_hide_if_child_items_show_on_the_root_only) {
  Automate->Default = true;
  Learn->Flags += qmfHideIfChild;
  auto root = Level({0, 0, 1200, 800}, 10, 10);
  EXPECT_EQ(root->HotItem(), Automate);
  EXPECT_TRUE(root->Items()[3].Visible);
  // The last argument is the depth of the level: the same items shown as level 1 stand for a
  // submenu.
  TQuickPopupMenuWindow sub(Menu, Menu->Items(), 1);
  sub.WorkAreaOverride = vcl::TRect{0, 0, 1200, 800};
  sub.Layout(10, 10, vcl::paLeft);
  // The hidden item keeps its place in Items(), so index 3 means the same entry in both windows.
  EXPECT_FALSE(sub.Items()[3].Visible);
  EXPECT_FALSE(sub.Items()[3].Selectable);
}

TEST_F(MenuWindow, painting_frame_back_selection_separator_and_glass_opacity) {
  auto w = Level({0, 0, 1200, 800}, 10, 10);
  w->SelectItem(Automate);
  graphics::TDIB s;
  w->PaintTo(s);
  s.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/") + u"menu_window_knob_menu.png");
  const TQuickMenuProp& p = w->Prop;
  EXPECT_EQ(s.Pixel32(0, 0), Opaque(p.ShadeColor));
  EXPECT_EQ(s.Pixel32(s.Width() - 1, s.Height() - 1), Opaque(p.ShadeColor));
  const graphics::TRect area = w->ItemArea();
  EXPECT_EQ(s.Pixel32(area.Left, area.Top), Opaque(p.BackColor));
  // The selected item is filled with the text colour; its empty gutter shows the fill.
  const TMenuItemLayout& automate = w->Items()[2];
  EXPECT_EQ(s.Pixel32(automate.Rect.Left + 1, automate.Rect.Top + 1), Opaque(p.TextColor));
  const TMenuItemLayout& reset = w->Items()[0];
  EXPECT_EQ(s.Pixel32(reset.Rect.Left + 1, reset.Rect.Top + 1), Opaque(p.BackColor));
  const TMenuItemLayout& line = w->Items()[1];
  const int midY = (line.Rect.Top + line.Rect.Bottom - p.LineWidth) / 2;
  EXPECT_EQ(s.Pixel32((line.Rect.Left + line.Rect.Right) / 2, midY), Opaque(p.LineColor));
  // Some of the caption is drawn in the selected colours.
  bool brightText = false;
  for (int x = automate.Rect.Left; x < automate.Rect.Right; ++x)
    for (int y = automate.Rect.Top; y < automate.Rect.Bottom; ++y)
      brightText = brightText || s.Pixel32(x, y) != Opaque(p.TextColor);
  EXPECT_TRUE(brightText);

  w->SetGlassOpacity(200);
  w->PaintTo(s);
  // The top byte is the alpha. Every third pixel in both directions is enough to meet frame, back,
  // text and selection.
  for (int y = 0; y < s.Height(); y += 3)
    for (int x = 0; x < s.Width(); x += 3) ASSERT_EQ(s.Pixel32(x, y) >> 24, 200u);
}

TEST_F(MenuWindow, every_gutter_glyph_is_drawn_as_its_own_shape) {
  auto* glyphs = Add(u"Glyphs");
  std::vector<TQuickMenuItem*> numbered;
  // Glyph numbers start at 1, so glyph g is found at shapes[g - 1] below.
  for (int g = 1; g <= kLastMenuGlyph; ++g) {
    numbered.push_back(Add(u"Glyph " + Utf8ToUtf16(std::to_string(g)), glyphs));
    numbered.back()->GlyphIndex = g;
  }
  auto* drag = Add(u"Drag me", glyphs);
  drag->Flags += qmfDraggable;
  auto* image = Add(u"With an image", glyphs);
  image->ImageIndex = 0;
  auto* past = Add(u"Past the last", glyphs);
  // A number past the last glyph is drawn as the last one, while a negative number draws nothing.
  past->GlyphIndex = kLastMenuGlyph + 1;
  auto* none = Add(u"No glyph", glyphs);
  auto* negative = Add(u"Negative glyph", glyphs);
  negative->GlyphIndex = -1;
  auto w = Level({0, 0, 1200, 800}, 10, 10, glyphs);
  graphics::TDIB s;
  w->PaintTo(s);
  s.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/") + u"menu_window_gutter_glyphs.png");
  const TQuickMenuProp& p = w->Prop;
  // The gutter of an item as the pixels that differ from the back colour.
  auto gutter = [&](const vcl::TMenuItem* item) {
    std::vector<bool> ink;
    for (const TMenuItemLayout& l : w->Items())
      if (l.Item == item)
        for (int y = l.Rect.Top; y < l.Rect.Bottom; ++y)
          for (int x = l.Rect.Left; x < l.Rect.Left + p.GutterWidth; ++x)
            ink.push_back(s.Pixel32(x, y) != Opaque(p.BackColor));
    return ink;
  };
  auto inked = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
  std::vector<std::vector<bool>> shapes;
  for (TQuickMenuItem* item : numbered) {
    shapes.push_back(gutter(item));
    // Without a least amount of ink, one glyph that draws nothing could still pass as different
    // from the others.
    EXPECT_GE(inked(shapes.back()), 8) << item->GlyphIndex;
  }
  for (size_t a = 0; a < shapes.size(); ++a)
    for (size_t b = a + 1; b < shapes.size(); ++b) EXPECT_NE(shapes[a], shapes[b]) << a + 1 << " and " << b + 1;
  // Neither item has a glyph number of its own: the draggable flag and the image index choose the
  // glyph.
  EXPECT_EQ(gutter(drag), shapes[mgDrag - 1]);
  EXPECT_EQ(gutter(image), shapes[mgImage - 1]);
  EXPECT_EQ(gutter(past), shapes[kLastMenuGlyph - 1]);
  EXPECT_EQ(inked(gutter(none)), 0);
  EXPECT_EQ(inked(gutter(negative)), 0);
}

TEST_F(MenuWindow, a_glass_form_paints_the_vector_forms_shaded_back_colour_under_its_opacity) {
  TBaseGlassForm glass(nullptr);
  // The assignment compiles only while the glass form derives from the vector form.
  editor::TChildVectorForm* asVector = &glass;  // the floating-form rules come with it
  EXPECT_TRUE(asVector->Options.Has(editor::wpNoFlickerSizing));
  glass.SetBounds(0, 0, 6, 4);
  glass.SetColor(0x406080);
  glass.Options += editor::wpNoFocusAnim;  // the level jumps: no ticker needed
  graphics::TDIB s;
  struct Case {
    bool Active;
    uint8_t Opacity;
  };
  for (const Case c : {Case{false, 255}, Case{true, 255}, Case{false, 90}}) {
    glass.SetActive(c.Active);
    glass.SetGlassOpacity(c.Opacity);
    glass.PaintTo(s);
    // An inactive form is shaded by its depth of 4; an active one shows its colour.
    const uint32_t back = graphics::ShiftColor(0x406080, c.Active ? 0 : 4);
    EXPECT_EQ(static_cast<uint32_t>(glass.GetBackColor()), back);
    // The opacity replaces the alpha byte alone and the colour is not scaled by it: 90 gives 0x5A
    // on top of the unchanged back colour.
    EXPECT_EQ(s.Pixel32(3, 2), (Opaque(back) & 0x00FFFFFFu) | uint32_t(c.Opacity) << 24) << c.Active;
  }
}

}  // namespace
}  // namespace zelko::menus::testing
