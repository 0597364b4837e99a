// Floating forms: the hit test of the self-made border, fixed directions, the sizing limits
// and grid, snapping to a sibling form, the keep-reachable clamp and the child re-snapping.
#include <climits>

#include "editor_fixture.h"
#include "forms/vector_form.h"
#include "forms/wallpaper_panel.h"
#include "services/display_metrics.h"
#include "vcl/screen.h"

namespace zelko::editor {
namespace {

namespace p = zelko::platform;
using vcl::TPoint;
using vcl::TRect;

// A 200 x 100 window with a 4-pixel border; points are given in window coordinates.
int HitAt(const TCustomWPForm& form, int x, int y) {
  // HitTest takes client coordinates, whose origin lies inside the border, so the left and top
  // border widths come off first. With 4-pixel borders, window point (1, 50) is asked as (-3, 46).
  return form.HitTest({x - form.NCBorder().Left, y - form.NCBorder().Top});
}

void Bordered(TCustomWPForm& form, TRect minMax) {
  form.SetWindowBorder({4, 4, 4, 4});
  form.SetBounds(300, 300, 200, 100);
  form.DirectMinMax() = minMax;
}

TEST(FloatingForm, the_hit_test_answers_each_border_band_and_corner) {
  TCustomWPForm form(nullptr);
  Bordered(form, {10, 10, 8192, 8192});
  struct Case {
    int X, Y, Code;
  };
  // Along an edge, x = 12 still belongs to the corner and 13 does not; at the far end 187 = 200 -
  // 13 does and 186 does not. Down the side, 12 and 87 = 100 - 13 are corner points too. (4, 4)
  // and (195, 95) are the outermost client pixels, as the border is 4 deep.
  const Case cases[] = {
      {100, 50, p::HTCLIENT},   {100, 1, p::HTTOP},        {5, 1, p::HTTOPLEFT},    {190, 1, p::HTTOPRIGHT},
      {100, 98, p::HTBOTTOM},   {12, 98, p::HTBOTTOMLEFT}, {13, 98, p::HTBOTTOM},   {187, 98, p::HTBOTTOMRIGHT},
      {186, 98, p::HTBOTTOM},   {1, 50, p::HTLEFT},        {1, 12, p::HTTOPLEFT},   {1, 13, p::HTLEFT},
      {1, 87, p::HTBOTTOMLEFT}, {198, 50, p::HTRIGHT},     {198, 5, p::HTTOPRIGHT}, {198, 95, p::HTBOTTOMRIGHT},
      {4, 4, p::HTCLIENT},      {195, 95, p::HTCLIENT},
  };
  for (const Case& c : cases) EXPECT_EQ(HitAt(form, c.X, c.Y), c.Code) << c.X << ", " << c.Y;
  // Through the platform's request too, with the point on the screen.
  const TPoint s = form.ClientToScreen({-4 + 1, -4 + 50});
  // WM_NCHITTEST carries a screen point, and s is window point (1, 50) converted to the screen, so
  // the answer must match the direct call for the left band.
  EXPECT_EQ(form.Perform(p::WM_NCHITTEST, 0, vcl::LParamFromPoint(s)), p::HTLEFT);
}

TEST(FloatingForm, fixed_directions_give_no_sizing_codes_in_them) {
  struct Case {
    TRect MinMax;
    int X, Y, Code;
  };
  // A direction is fixed when its minimum equals its maximum. A corner then falls back to the
  // direction that is still free: with the height fixed at 100, (1, 1) gives HTLEFT in place of
  // HTTOPLEFT, and with the width fixed at 200 it gives HTTOP.
  const Case cases[] = {
      {{200, 100, 200, 100}, 1, 1, p::HTCLIENT},    {{200, 100, 200, 100}, 198, 98, p::HTCLIENT},
      {{200, 100, 200, 100}, 1, 50, p::HTCLIENT},   {{10, 100, 8192, 100}, 100, 1, p::HTCLIENT},
      {{10, 100, 8192, 100}, 1, 1, p::HTLEFT},      {{10, 100, 8192, 100}, 198, 98, p::HTRIGHT},
      {{200, 10, 200, 8192}, 1, 50, p::HTCLIENT},   {{200, 10, 200, 8192}, 1, 1, p::HTTOP},
      {{200, 10, 200, 8192}, 198, 98, p::HTBOTTOM},
  };
  for (const Case& c : cases) {
    TCustomWPForm form(nullptr);
    Bordered(form, c.MinMax);
    EXPECT_EQ(HitAt(form, c.X, c.Y), c.Code) << c.MinMax.Left << " " << c.X << ", " << c.Y;
  }
}

TEST(FloatingForm, tracking_limits_follow_the_border_and_minmax_unless_both_directions_are_fixed) {
  TCustomWPForm form(nullptr);
  Bordered(form, {0, 0, 0, 0});
  form.SetMinMax({50, 20, 400, 300});
  TMinMaxInfo info;
  form.Perform(p::WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
  // MinMax holds client sizes while tracking sizes are those of the window, so both border sides
  // are added: 50 + 8 = 58 and 20 + 8 = 28 at least, 400 + 8 = 408 and 300 + 8 = 308 at most.
  EXPECT_EQ(info.MinTrackSize, (TPoint{58, 28}));
  EXPECT_EQ(info.MaxTrackSize, (TPoint{408, 308}));
  form.SetMinMax({200, 100, 200, 100});
  // A fresh structure shows whether the handler writes at all: with minimum and maximum equal in
  // both directions the field keeps its default.
  TMinMaxInfo untouched;
  form.Perform(p::WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&untouched));
  EXPECT_EQ(untouched.MinTrackSize, (TPoint{}));
  // Fixed in both directions, sizing leaves the proposed size alone.
  EXPECT_EQ(form.AdjustSizingRect(p::WMSZ_BOTTOMRIGHT, {0, 0, 300, 250}, false), (TRect{0, 0, 300, 250}));
}

TEST(FloatingForm, the_maximum_is_limited_to_8192_scaled_by_the_form_metrics) {
  TCustomWPForm form(nullptr);
  form.SetMinMax({1, 2, 10000, 10000});
  EXPECT_EQ(form.MinMax(), (TRect{1, 2, 8192, 8192}));
  EXPECT_EQ(form.CaptionSize, (TPoint{1, 2}));
  TDispMetrics m192;
  // 192 PPI is twice the usual 96, so the limit rises to 8192 * 2 = 16384. A maximum of 20000 is
  // brought down to that, while 10000, which the unscaled limit would have cut, now stays.
  m192.SetPPI(192, 192);
  form.QuickCanvas()->Metrics = &m192;
  form.SetMinMax({0, 0, 20000, 10000});
  EXPECT_EQ(form.MinMax(), (TRect{0, 0, 16384, 10000}));
  // Writing through DirectMinMax skips the limit, so 30000 stands although it is beyond 16384.
  form.DirectMinMax() = {0, 0, 30000, 30000};
  EXPECT_EQ(form.MinMax().Right, 30000);
  // m192 was declared after the form and is destroyed before it, so the form needs other metrics
  // first or it would hold a dangling pointer during its own destruction.
  form.QuickCanvas()->Metrics = UnscaledMetrics;
}

TEST(FloatingForm, sizing_puts_the_client_size_on_the_grid_from_the_minimum) {
  TCustomWPForm form(nullptr);
  form.SetBounds(0, 0, 120, 80);
  form.SetMinMax({100, 50, 8192, 8192});
  form.SizingSnap = {10, 1};
  struct Case {
    int Edge, Width, Left, Right;
  };
  // The width goes to the nearest step of 10: 134 becomes 130 and 136 becomes 140, while 95 is
  // raised to the minimum of 100. The dragged edge takes up the difference, so with the right side
  // held at 134 the left ends at 134 - 130 = 4 or 134 - 140 = -6. Dragging the bottom leaves the
  // width alone.
  const Case cases[] = {{p::WMSZ_RIGHT, 134, 0, 130},      {p::WMSZ_RIGHT, 136, 0, 140},
                        {p::WMSZ_BOTTOMRIGHT, 95, 0, 100}, {p::WMSZ_LEFT, 134, 4, 134},
                        {p::WMSZ_TOPLEFT, 136, -6, 134},   {p::WMSZ_BOTTOM, 134, 0, 134}};
  for (const Case& c : cases) {
    // For the left-hand edges the proposed rectangle hangs from a right side of 134, so a width of
    // 136 starts at -2; for the others it starts at 0.
    p::Rect r{c.Edge == p::WMSZ_LEFT || c.Edge == p::WMSZ_TOPLEFT ? 134 - c.Width : 0, 0,
              c.Edge == p::WMSZ_LEFT || c.Edge == p::WMSZ_TOPLEFT ? 134 : c.Width, 80};
    EXPECT_EQ(form.Perform(p::WM_SIZING, c.Edge, reinterpret_cast<intptr_t>(&r)), 1);
    EXPECT_EQ(r.Left, c.Left) << c.Edge << " " << c.Width;
    EXPECT_EQ(r.Right, c.Right) << c.Edge << " " << c.Width;
  }
}

using Snapping = testing::HostWindows;

TEST_F(Snapping, a_sized_edge_snaps_to_a_sibling_form_within_the_snap_buffer) {
  TCustomWPForm sibling(nullptr), form(nullptr);
  sibling.ScreenSnap = form.ScreenSnap = true;
  sibling.SetBounds(400, 200, 200, 150);
  sibling.Show();
  form.SetBounds(150, 210, 200, 100);
  ASSERT_EQ(form.SnapBuffer, 8);
  struct Case {
    int Edge;
    TRect Proposed, Expected;
  };
  // An edge snaps when its distance is smaller than SnapBuffer, on either side of the target. The
  // sibling spans 400 to 600 across and 200 to 350 down: a right edge at 393 is 7 away and moves,
  // 392 is 8 away and stays. Edges that are not being sized keep their place, so the top at 205
  // goes to 200 with WMSZ_TOPRIGHT but not with WMSZ_RIGHT.
  const Case cases[] = {
      // The right edge to the sibling's left, and the top then aligns with its top.
      {p::WMSZ_RIGHT, {150, 205, 393, 305}, {150, 205, 400, 305}},
      {p::WMSZ_TOPRIGHT, {150, 205, 393, 305}, {150, 200, 400, 305}},
      {p::WMSZ_RIGHT, {150, 210, 392, 310}, {150, 210, 392, 310}},  // 8 away: too far
      {p::WMSZ_RIGHT, {150, 210, 406, 310}, {150, 210, 400, 310}},  // overlapping by 6
      // A left edge near the sibling's right edge.
      {p::WMSZ_LEFT, {605, 210, 900, 310}, {600, 210, 900, 310}},
      // The bottom edge to the sibling's top when the form lies above it.
      {p::WMSZ_BOTTOM, {420, 20, 620, 195}, {420, 20, 620, 200}},
  };
  for (const Case& c : cases) {
    p::Rect r{c.Proposed.Left, c.Proposed.Top, c.Proposed.Right, c.Proposed.Bottom};
    form.Perform(p::WM_SIZING, c.Edge, reinterpret_cast<intptr_t>(&r));
    EXPECT_EQ((TRect{r.Left, r.Top, r.Right, r.Bottom}), c.Expected) << c.Edge << " " << c.Proposed.Right;
  }
  // A hidden sibling, or snapping switched off, leaves the edge where it was.
  sibling.Hide();
  // At 395 the edge is 5 short of the sibling's left side, near enough to snap if the sibling were
  // still shown.
  p::Rect r{150, 210, 395, 310};
  form.Perform(p::WM_SIZING, p::WMSZ_RIGHT, reinterpret_cast<intptr_t>(&r));
  EXPECT_EQ(r.Right, 395);
}

TEST(FloatingForm, a_moved_form_stays_reachable) {
  const TRect d = DesktopWorkArea();
  struct Case {
    int X, Y, Ex, Ey;
  };
  // Sideways, 32 pixels must stay on the work area, so a form 300 wide stops at d.Left - 268 on
  // the left. At the bottom 16 pixels must stay, and at the top the form may rise 16 pixels above
  // the area. The third position is reachable already and is kept.
  const Case cases[] = {{-1000, -500, d.Left - 300 + 32, d.Top - 16},
                        {d.Right + 1000, d.Bottom + 1000, d.Right - 32, d.Bottom - 16},
                        {d.Left + 10, d.Top + 10, d.Left + 10, d.Top + 10}};
  for (const Case& c : cases) {
    TCustomWPForm form(nullptr);
    form.SetBounds(c.X, c.Y, 300, 200);
    EXPECT_EQ(form.Left(), c.Ex) << c.X;
    EXPECT_EQ(form.Top(), c.Ey) << c.Y;
  }
  // Inside a parent the parent's client area counts.
  TWPControl parent(nullptr);
  parent.SetBounds(0, 0, 400, 300);
  TCustomWPForm child(nullptr);
  child.SetParent(&parent);
  // The same margins against 400 x 300: left -500 becomes 32 - 100 = -68 and top 400 becomes 300 -
  // 16 = 284. The second placement tries the opposite sides and gives 368 and -16.
  child.SetBounds(-500, 400, 100, 50);
  EXPECT_EQ(child.Left(), 32 - 100);
  EXPECT_EQ(child.Top(), 300 - 16);
  child.SetBounds(450, -40, 100, 50);
  EXPECT_EQ(child.Left(), 400 - 32);
  EXPECT_EQ(child.Top(), -16);
  child.SetParent(nullptr);
  // The plug-in's form goes where it is put.
  TPluginSupportForm editor(nullptr);
  editor.SetBounds(-1000, -1000, 500, 105);
  EXPECT_EQ(editor.Left(), -1000);
}

TEST(FloatingForm, client_bounds_are_placed_inside_the_border) {
  TCustomWPForm form(nullptr);
  form.SetWindowBorder({4, 3, 2, 1});
  // The border, given as left, top, right and bottom, is added outside the client rectangle: 100 -
  // 4 = 96, 100 - 3 = 97, 300 + 2 = 302, 200 + 1 = 201.
  form.SetClientBounds(100, 100, 200, 100);
  EXPECT_EQ(form.BoundsRect(), (TRect{96, 97, 302, 201}));
  // INT32_MAX as a coordinate keeps the present position, so just the size changes: the client
  // area stays at (100, 100) and the window ends at 150 + 2 = 152 and 140 + 1 = 141.
  form.SetClientBounds(INT32_MAX, INT32_MAX, 50, 40);
  EXPECT_EQ(form.BoundsRect(), (TRect{96, 97, 152, 141}));
  const auto normal = form.GetNormalClientBounds();
  EXPECT_EQ((TRect{normal.Left, normal.Top, normal.Left + normal.Width, normal.Top + normal.Height}),
            (TRect{100, 100, 150, 140}));
  EXPECT_EQ(normal.State, 0);
  // Maximized: no border is in force and the window takes the work area.
  form.SetMaximized(true);
  EXPECT_FALSE(form.Bordered());
  EXPECT_EQ(form.NCBorder(), TRect{});
  EXPECT_EQ(form.HitTest({1, 1}), p::HTCLIENT);
  // The bounds go on describing the normal placement while State reports 2, and leaving the
  // maximized state brings that placement back, border included.
  EXPECT_EQ(form.GetNormalClientBounds().State, 2);
  EXPECT_EQ(form.GetNormalClientBounds().Width, 50);
  form.SetMaximized(false);
  EXPECT_TRUE(form.Bordered());
  EXPECT_EQ(form.BoundsRect(), (TRect{96, 97, 152, 141}));
}

TEST(FloatingForm, child_forms_keep_their_attachment_to_the_right_and_bottom_when_the_panel_grows) {
  TWPControl panel(nullptr);
  panel.Options += wpSnapChildren;
  panel.SetBounds(0, 0, 400, 300);
  auto make = [&](TRect bounds, TWPControlOptions options) {
    auto* f = new TCustomWPForm(&panel);
    f->ScreenSnap = true;
    f->Options = options;
    f->SetParent(&panel);
    f->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    return f;
  };
  TCustomWPForm* right = make({300, 10, 400, 60}, {});
  TCustomWPForm* stretch = make({0, 100, 400, 150}, {wpSnapHResize});
  TCustomWPForm* corner = make({350, 250, 400, 300}, {wpSnapVResize});
  TCustomWPForm* loose = make({100, 200, 150, 220}, {});
  // The panel grows by 100 across and 40 down. A child on the right edge moves along by 100;
  // stretch touches both sides and has wpSnapHResize, so it widens from 400 to 500. With
  // wpSnapVResize, corner keeps its top at 250 and reaches down to 340. loose touches no edge and
  // stays.
  panel.SetBounds(0, 0, 500, 340);
  EXPECT_EQ(right->BoundsRect(), (TRect{400, 10, 500, 60}));
  EXPECT_EQ(stretch->BoundsRect(), (TRect{0, 100, 500, 150}));
  EXPECT_EQ(corner->BoundsRect(), (TRect{450, 250, 500, 340}));
  EXPECT_EQ(loose->BoundsRect(), (TRect{100, 200, 150, 220}));
}

TEST(VectorForm, the_active_level_shades_the_back_colour_and_jumps_without_focus_animation) {
  TVectorForm form(nullptr);
  form.SetColor(0x00404040);
  // With this option SetActive takes the level to 1.0 at once and OnFocusFX fires a single time;
  // without it the level climbs through calls of AnimStep, as in the next test.
  form.Options += wpNoFocusAnim;
  int fx = 0;
  form.OnFocusFX = [&](vcl::TObject*) { ++fx; };
  EXPECT_EQ(form.GetBackColor(), 0x00444444);  // inactive: shifted by 4
  form.SetActive(true);
  EXPECT_EQ(form.ActiveLevel(), 1.0f);
  EXPECT_EQ(form.GetBackColor(), 0x00404040);
  EXPECT_EQ(fx, 1);
  // The whole window is client area.
  EXPECT_EQ(form.Perform(p::WM_NCHITTEST, 0, 0), p::HTCLIENT);
  platform::Rect r{0, 0, 50, 40};
  // The border is set to show that it is not taken off: WM_NCCALCSIZE turns the window rectangle
  // into the client rectangle in place, and leaving it unchanged makes the whole window client
  // area.
  form.SetWindowBorder({3, 3, 3, 3});
  form.Perform(p::WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&r));
  EXPECT_EQ(r, (platform::Rect{0, 0, 50, 40}));
}

TEST(VectorForm, the_active_level_fades_in_ticker_steps_and_snaps_at_the_ends) {
  TVectorForm form(nullptr);
  form.SetActive(true);
  float last = form.ActiveLevel();
  int steps = 0;
  // The cap on steps turns a fade that does not end into a failed check in place of a hang. The
  // comparison with exactly 1.0f holds only if the last step lands on the end value itself.
  while (form.ActiveLevel() < 1.0f && steps < 10000) {
    form.AnimStep();
    EXPECT_GT(form.ActiveLevel(), last);
    last = form.ActiveLevel();
    ++steps;
  }
  EXPECT_EQ(form.ActiveLevel(), 1.0f);
  EXPECT_GT(steps, 2);
  form.SetActive(false);
  while (form.AnimStep()) {
  }
  EXPECT_EQ(form.ActiveLevel(), 0.0f);
}

// A 200 x 100 vector form at (300, 200) with a 5-pixel frame.
void Framed(TVectorForm& form) {
  form.SetWindowBorder({5, 5, 5, 5});
  form.SetBounds(300, 200, 200, 100);
}

TEST(VectorForm, frame_zones_size_from_the_border_bands_and_corners_and_move_from_the_rest) {
  TVectorForm form(nullptr);
  Framed(form);
  struct Case {
    int X, Y;
    TFrameZone Zone;
  };
  // Corners reach min(a quarter of the side, 12) along the edge.
  const Case cases[] = {
      {100, 2, fzTop},    {11, 2, fzTopLeft},  {12, 2, fzTop},           {188, 2, fzTopRight},  {187, 2, fzTop},
      {2, 50, fzLeft},    {2, 11, fzTopLeft},  {2, 12, fzLeft},          {2, 88, fzBottomLeft}, {2, 87, fzLeft},
      {197, 50, fzRight}, {100, 97, fzBottom}, {197, 97, fzBottomRight}, {5, 5, fzMove},        {100, 50, fzMove},
      {-1, 50, fzNone},   {200, 50, fzNone},   {100, 100, fzNone},
  };
  // A quarter of 200 or of 100 is more than 12, so the corners cover 0 to 11 and the last 12
  // pixels, from x = 188 and y = 88. Points are counted from the window's outer corner, and x =
  // 200 or y = 100 already lies outside.
  for (const Case& c : cases) EXPECT_EQ(form.FrameZoneAt({c.X, c.Y}), c.Zone) << c.X << "," << c.Y;

  form.Options += wpNoMoveFromClient;
  EXPECT_EQ(form.FrameZoneAt({100, 50}), fzNone);
  EXPECT_EQ(form.FrameZoneAt({2, 50}), fzLeft);
  form.Options -= wpNoMoveFromClient;
  form.Options -= wpMovable;
  EXPECT_EQ(form.FrameZoneAt({100, 50}), fzNone);
  form.Options += wpMovable;
  // A fixed width leaves the top and bottom edges; the side bands become grips.
  form.DirectMinMax() = {190, 10, 190, 8192};
  // (2, 2) lies in the top left corner, whose left half can no longer size, so the top remains;
  // (197, 97) gives the bottom for the same reason.
  EXPECT_EQ(form.FrameZoneAt({2, 2}), fzTop);
  EXPECT_EQ(form.FrameZoneAt({2, 50}), fzMove);
  EXPECT_EQ(form.FrameZoneAt({197, 97}), fzBottom);
}

TEST(VectorForm, a_frame_drag_sizes_within_the_limits_and_a_client_drag_moves_and_snaps) {
  TVectorForm form(nullptr);
  Framed(form);
  // With 5 pixels of frame on each side, these client limits allow windows from 60 to 230 wide and
  // at least 40 high.
  form.SetMinMax({50, 30, 220, 8192});
  struct Case {
    TFrameZone Zone;
    vcl::TPoint From, To;
    TRect Bounds;
  };
  const Case cases[] = {
      {fzMove, {350, 250}, {380, 230}, {330, 180, 530, 280}},
      {fzBottomRight, {499, 299}, {519, 329}, {300, 200, 520, 330}},
      {fzBottomRight, {499, 299}, {599, 309}, {300, 200, 530, 310}},  // 220 + the frame at most
      {fzLeft, {300, 250}, {280, 250}, {280, 200, 500, 300}},
      {fzTopLeft, {300, 200}, {460, 290}, {440, 260, 500, 300}},  // 50 x 30 + the frame at least
  };
  for (const Case& c : cases) {
    form.SetBounds(300, 200, 200, 100);
    form.BeginFrameDrag(c.Zone, c.From);
    EXPECT_EQ(form.FrameDrag(), c.Zone);
    // The pointer's travel is applied to the dragged edges while the opposite ones stay. For
    // fzTopLeft a travel of (160, 90) would leave 40 x 10, so the left stops at 500 - 60 = 440 and
    // the top at 300 - 40 = 260.
    form.FrameDragTo(c.To);
    EXPECT_EQ(form.BoundsRect(), c.Bounds) << c.Zone;
    form.EndFrameDrag();
    EXPECT_EQ(form.FrameDrag(), fzNone);
    form.FrameDragTo({0, 0});  // no drag: nothing moves
    EXPECT_EQ(form.BoundsRect(), c.Bounds) << c.Zone;
  }
  // Moved whole, the form snaps to a sibling within SnapBuffer.
  TVectorForm other(nullptr);
  other.ScreenSnap = true;
  other.SetBounds(520, 150, 100, 200);
  other.SetVisible(true);
  form.ScreenSnap = true;
  form.SetBounds(300, 200, 200, 100);
  form.BeginFrameDrag(fzMove, {400, 250});
  form.FrameDragTo({414, 253});  // the right edge comes 6 pixels short of the other's left
  // A travel of (14, 3) puts the form at 314 to 514 across; the gap of 6 to 520 is within the
  // buffer, so the whole form shifts on by 6 and keeps its width of 200.
  EXPECT_EQ(form.BoundsRect(), (TRect{320, 203, 520, 303}));
  form.EndFrameDrag();
  other.SetVisible(false);
}

TEST(FloatingForm, every_size_is_held_to_the_tracking_limits_unless_both_directions_are_fixed) {
  struct Case {
    TRect MinMax;
    int Width, Height;
    int WantWidth, WantHeight;
  };
  // A border of 2, 3, 4, 5: limits of 56..306 by 48..208 for the minmax below.
  const Case cases[] = {
      {{50, 40, 300, 200}, 1000, 1000, 306, 208}, {{50, 40, 300, 200}, 10, 10, 56, 48},
      {{50, 40, 300, 200}, 100, 90, 100, 90},     {{50, 40, 50, 200}, 10, 500, 56, 208},
      {{80, 60, 80, 60}, 500, 5, 500, 5},
  };
  // One fixed direction does not lift the limits: {50, 40, 50, 200} still forces the width to 50 +
  // 6 = 56 and cuts a height of 500 to 200 + 8 = 208. Fixed in both, {80, 60, 80, 60} lets 500 x 5
  // through.
  for (const Case& c : cases) {
    TCustomWPForm form(nullptr);
    form.SetWindowBorder({2, 3, 4, 5});
    form.SetMinMax(c.MinMax);
    form.SetBounds(300, 300, c.Width, c.Height);
    EXPECT_EQ(form.Width(), c.WantWidth) << c.MinMax.Left << " " << c.Width;
    EXPECT_EQ(form.Height(), c.WantHeight) << c.MinMax.Left << " " << c.Height;
  }
  // Maximized, the form takes the maximized rectangle whatever its limits.
  TCustomWPForm form(nullptr);
  form.SetMinMax({10, 10, 50, 50});
  form.SetMaximized(true);
  const TRect area = DesktopWorkArea();
  EXPECT_GT(form.Width(), 50);
  EXPECT_LE(form.Width(), area.Width());
}

TEST(FloatingForm, the_tab_order_inside_a_parent_stops_at_a_floating_form_that_is_the_active_control) {
  TWPControl panel(nullptr);
  auto* first = new vcl::TWinControl(&panel);
  first->SetParent(&panel);
  first->TabStop = true;
  auto* floating = new TChildVectorForm(&panel);
  floating->SetParent(&panel);
  floating->Show();
  auto* inside = new vcl::TWinControl(floating);
  inside->SetParent(floating);
  inside->TabStop = true;
  auto* last = new vcl::TWinControl(&panel);
  last->SetParent(&panel);
  last->TabStop = true;
  auto listOf = [](vcl::TWinControl& c) {
    std::vector<vcl::TWinControl*> list;
    c.GetTabOrderList(list);
    return list;
  };
  EXPECT_EQ(listOf(panel), (std::vector<vcl::TWinControl*>{first, floating, inside, last}));
  EXPECT_EQ(panel.FindNextControl(floating, true, true), inside);
  // Screen is shared by the whole process, so its active control is put back at the end; otherwise
  // it would go on pointing at a control that this test has destroyed.
  vcl::TWinControl* const saved = vcl::Screen().ActiveControl;
  vcl::Screen().ActiveControl = floating;
  // As the active control, the floating form is still a stop of the panel but its contents are
  // left out, so the search goes from it to last and not to inside. Its own list is empty while it
  // sits in the parent.
  EXPECT_EQ(listOf(panel), (std::vector<vcl::TWinControl*>{first, floating, last}));
  EXPECT_TRUE(listOf(*floating).empty());
  EXPECT_EQ(panel.FindNextControl(floating, true, true), last);
  // Out of its parent it lists its controls again.
  floating->SetParent(nullptr);
  EXPECT_EQ(listOf(*floating), (std::vector<vcl::TWinControl*>{inside}));
  vcl::Screen().ActiveControl = saved;
  floating->SetParent(&panel);
}

}  // namespace
}  // namespace zelko::editor
