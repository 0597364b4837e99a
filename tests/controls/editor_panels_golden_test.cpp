// The editor's panels and titles as controls in a paint root at 96 and 192 pixels per inch:
// the same pixels as the panel painter draws them, and golden images kept as pixel hashes so
// that both builds are held to the same bits. The images are saved under test-artifacts to
// look at; when the drawing changes on purpose, look at them, then update the hashes.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "controls/quick_label.h"
#include "controls/vector_bevel.h"
#include "filter/editor/editor_panels.h"
#include "graphics/color_math.h"
#include "labels_fixture.h"
#include "platform/gdi_surface.h"
#include "test_controls.h"

namespace zelko::controls {
namespace {

using graphics::TDIB;

struct TGolden {
  int PPI;
  uint64_t Hash;
};
const TGolden kGoldens[] = {
    {96, 0xa20b8b7f21a3d48c},
    {192, 0x82a8bacc1531fe8a},
};

std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
  return text;
}

// The editor's client panel with its bevels and titles, as the editor form sets them.
struct TEditorPanelsForm {
  testing::TestPanel Root{nullptr};
  TEditorPanelsForm() {
    Root.SetBounds(0, 0, 500, 105);
    Root.Pixel = graphics::ColorToOpaquePixel(graphics::kEditorBackColor);
    Root.SetColor(graphics::kEditorBackColor);
    SetPaintRoot(&Root, true);
    for (const graphics::TEditorPanel& p : graphics::EditorPanels()) {
      auto* bevel =
          testing::Make<TVectorBevel>(&Root, p.Bounds.Left, p.Bounds.Top, p.Bounds.Width(), p.Bounds.Height());
      bevel->SetStyle(VB_PlainRounded);
      bevel->SetColor(graphics::kEditorPanelColor);
    }
    for (const graphics::TEditorTitle& t : graphics::EditorTitles()) {
      auto* label = testing::Make<TQuickLabel>(&Root, t.Bounds.Left, t.Bounds.Top, t.Bounds.Width(), t.Bounds.Height());
      label->SetStyle(QL_RoundedSubtle);
      label->SetAlignment(taCenter);
      label->SetOptions(loVCenter | loNoFlicker | loNoClicks | loNoMoveUp | loHCenter);
      graphics::TQuickFont font;
      graphics::SetEditorTitleFont(font, 96);
      label->SetQuickFont(font);
      label->SetColor(graphics::kEditorTitleColor);
      label->SetCaption(t.Caption);
      label->SetEnabled(false);
      label->SetBounds(t.Bounds.Left, t.Bounds.Top, t.Bounds.Width(), t.Bounds.Height());
    }
  }
};

TEST(EditorPanels, as_controls_match_the_painter_and_their_golden_images) {
  if (!labels_test::StagedFonts()) GTEST_SKIP() << "no staged font library";
  std::string table;
  int index = 0;
  for (int ppi : {96, 192}) {
    TEditorPanelsForm form;
    TDispMetrics metrics;
    metrics.SetPPI(ppi, ppi);
    ApplyEditorMetrics(&form.Root, &metrics);
    ASSERT_EQ(form.Root.Width(), 500 * ppi / 96);
    // The root composes its tree into the surface as it does into its window.
    TDIB controls(form.Root.Width(), form.Root.Height(), 32, false);
    vcl::TRect area{0, 0, controls.Width(), controls.Height()};
    form.Root.PaintContainer(controls.Handle(), nullptr, &area);
    platform::FlushGdi();

    TDIB painted(controls.Width(), controls.Height(), 32, true);
    labels_test::Fill(painted, graphics::ColorToOpaquePixel(graphics::kEditorBackColor));
    graphics::TQuickFont font;
    graphics::SetEditorTitleFont(font, ppi);
    graphics::PaintEditorPanels(painted, ppi, font);

    const std::string name = "editor_panels_" + std::to_string(ppi);
    labels_test::SaveArtifact(controls, name);
    labels_test::SaveArtifact(painted, name + "_painter");
    int differ = 0;
    for (int y = 0; y < controls.Height(); ++y)
      for (int x = 0; x < controls.Width(); ++x) differ += controls.Pixel32(x, y) != painted.Pixel32(x, y);
    EXPECT_EQ(differ, 0) << ppi;

    const uint64_t hash = labels_test::PixelHash(controls);
    table += "    {" + std::to_string(ppi) + ", " + Hex(hash) + "},\n";
    if (index < int(std::size(kGoldens))) {
      EXPECT_EQ(kGoldens[index].PPI, ppi);
      EXPECT_EQ(Hex(hash), Hex(kGoldens[index].Hash)) << ppi;
    }
    ++index;
  }
  if (HasFailure()) std::printf("Golden table of this build:\n%s", table.c_str());
}

}  // namespace
}  // namespace zelko::controls
