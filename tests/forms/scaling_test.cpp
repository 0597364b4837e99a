// Scaling of the editor's containers and forms: what follows the factor and what stays.
#include <gtest/gtest.h>

#include "forms/vector_form.h"
#include "forms/wallpaper_panel.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "vcl/custom_control.h"

namespace zelko::editor {
namespace {

using vcl::TPoint;
using vcl::TRect;

TEST(Scaling, a_wallpaper_is_resampled_once_with_its_margins_and_offsets_but_not_the_window_border) {
  TWPControl control(nullptr);
  control.SetBounds(0, 0, 100, 50);
  control.SetWallPaper(graphics::TDIB(30, 20, 32, true));
  control.SetBorder({10, 5, 10, 5});
  control.SetWindowBorder({3, 3, 3, 3});
  // The canvas gets metrics of 144 PPI to match the 3/2 factor, 1.5 times 96. m144 is a local
  // declared after control, so Metrics must be set back before the test ends or it would point at
  // a dead object.
  TDispMetrics m144;
  m144.SetPPI(144, 144);
  control.QuickCanvas()->Metrics = &m144;
  control.ChangeScale(3, 2);
  control.QuickCanvas()->Metrics = UnscaledMetrics;
  EXPECT_EQ(control.WallPaper().Width(), 45);
  EXPECT_EQ(control.WallPaper().Height(), 30);
  EXPECT_EQ(control.GetBorder(), (TRect{15, 7, 15, 7}));  // truncated toward zero
  // The window border of 3 had set OffsetX to -3; scaled it is -4.5 and is cut to -4, not rounded
  // down to -5.
  EXPECT_EQ(control.WallpaperPainter().OffsetX, -4);
  EXPECT_EQ(control.WindowBorder(), (TRect{3, 3, 3, 3}));
  EXPECT_EQ(control.BoundsRect(), (TRect{0, 0, 150, 75}));
}

TEST(Scaling, a_form_keeps_its_client_area_in_place_and_scales_its_limits_border_and_snap_distance) {
  TVectorForm form(nullptr);
  form.SetBounds(200, 100, 300, 200);
  form.SetMinMax({100, 60, 400, 300});
  form.SetWindowBorder({2, 2, 2, 2});
  form.CaptionOffsets[0] = {5, 7};
  form.ChangeScale(2, 1);
  // The base scaling keeps the window's place; the wider border then keeps the client area's.
  EXPECT_EQ(form.Left() + form.NCBorder().Left, 200);
  EXPECT_EQ(form.Top() + form.NCBorder().Top, 100);
  EXPECT_EQ(form.MinMax(), (TRect{200, 120, 800, 600}));
  EXPECT_EQ(form.CaptionSize, (TPoint{200, 120}));
  EXPECT_EQ(form.WindowBorder(), (TRect{4, 4, 4, 4}));
  EXPECT_EQ(form.NCBorder(), (TRect{4, 4, 4, 4}));
  EXPECT_EQ(form.SnapBuffer, 16);
  EXPECT_EQ(form.PixelsPerInch, 192);
  EXPECT_EQ(form.CaptionOffsets[0], (TPoint{10, 14}));
}

TEST(Scaling, children_of_a_scaled_form_are_scaled_once_and_aligned_ones_laid_out_after) {
  TCustomWPForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* bar = new vcl::TCustomControl(&form);
  bar->SetParent(&form);
  bar->SetBounds(0, 0, 50, 20);
  bar->SetAlign(vcl::alTop);
  auto* stretched = new vcl::TCustomControl(&form);
  stretched->SetParent(&form);
  stretched->SetBounds(10, 60, 180, 30);
  stretched->Anchors = {vcl::akLeft, vcl::akRight, vcl::akBottom};
  auto* corner = new vcl::TGraphicControl(&form);
  corner->SetParent(&form);
  corner->SetBounds(170, 80, 20, 10);
  corner->Anchors = {vcl::akRight, vcl::akBottom};
  form.ChangeScale(2, 1);
  EXPECT_EQ(form.BoundsRect(), (TRect{0, 0, 400, 200}));
  // Scaled once, left 10 becomes 20 and right 190 becomes 380. Had the anchors also followed the
  // form's growth from 200 to 400, the right edge would have moved a second time.
  EXPECT_EQ(stretched->BoundsRect(), (TRect{20, 120, 380, 180}));
  EXPECT_EQ(corner->BoundsRect(), (TRect{340, 160, 380, 180}));
  EXPECT_EQ(bar->BoundsRect(), (TRect{0, 0, 400, 40}));
  EXPECT_FALSE(form.AlignDisabled());
  // Alignment and anchoring work again afterwards.
  form.SetBounds(0, 0, 500, 200);
  EXPECT_EQ(bar->Width(), 500);
  // Widening the form by 100 shifts the right edge from 380 to 480; the bottom anchor changes
  // nothing because the height stays 200.
  EXPECT_EQ(stretched->BoundsRect(), (TRect{20, 120, 480, 180}));
}

TEST(Scaling, a_new_border_puts_a_maximized_form_s_maximized_position_inside_the_sizing_frame) {
  TCustomWPForm form(nullptr);
  form.SetBorderStyle(vcl::bsNone);
  form.SetBounds(50, 60, 300, 200);
  form.ShowNoActivate = true;
  form.Show();
  ASSERT_TRUE(form.HandleAllocated()) << "no display for real windows";
  // The platform window and the form's own state are set separately: this call maximizes the
  // window, and SetMaximized tells the form.
  platform::ShowWindowAs(form.Handle(), platform::SW_SHOWMAXIMIZED);
  form.SetMaximized(true);
  const TRect maximized = form.BoundsRect();
  form.SetWindowBorder({3, 4, 3, 4});
  // With a sizing frame of 4 pixels, for example, this gives 1 - 4 = -3, a position 3 pixels to
  // the left of and above the origin.
  const platform::Point wanted{1 - platform::SystemMetric(platform::SM_CXSIZEFRAME),
                               1 - platform::SystemMetric(platform::SM_CYSIZEFRAME)};
  platform::WindowPlacement placement;
  ASSERT_TRUE(platform::ReadWindowPlacement(form.Handle(), placement));
#ifdef _WIN32
  // Wine keeps a maximized window's position inside the work area and reports the window's
  // place: all that shows is that the window stays maximized where it was.
  EXPECT_EQ(placement.ShowCommand, platform::SW_SHOWMAXIMIZED);
  (void)wanted;
#else
  EXPECT_EQ(placement.MaxPosition, wanted);
#endif
  EXPECT_EQ(form.BoundsRect(), maximized);
  // While the form is maximized the new border is kept but not applied: NCBorder stays empty and
  // the bounds do not move.
  EXPECT_EQ(form.NCBorder(), (TRect{}));
  EXPECT_TRUE(platform::WindowVisible(form.Handle()));
  // Restored, the border is in force.
  form.SetMaximized(false);
  EXPECT_EQ(form.NCBorder(), (TRect{3, 4, 3, 4}));
  form.Hide();
}

}  // namespace
}  // namespace zelko::editor
