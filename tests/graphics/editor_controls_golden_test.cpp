// Golden images of the editor's knob, gauge and switches at 96 and 192 pixels per inch, kept
// as pixel hashes so that both builds are held to the same bits and any change to a painter
// shows up in review. The images are saved under test-artifacts to look at; when a painter
// changes on purpose, look at them, then update the hashes in the same commit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "filter/editor/editor_looks.h"
#include "graphics/knob_painter.h"
#include "graphics/slider_painter.h"
#include "painter_fixture.h"

namespace zelko::graphics {
namespace {

using test::FillPixels;
using test::PainterTest;

constexpr int kValues[] = {0, 205, 512, 768, 1024};
constexpr uint32_t kPanel = 0xFF31373Bu;  // the editor's panel colour as a pixel

struct TGolden {
  int PPI, Value;
  float FX;
  uint64_t Knob, Gauge;
};
const TGolden kGoldens[] = {
#include "editor_controls_golden.inc"
};

std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
  return text;
}

TEST_F(PainterTest, editor_knob_and_gauge_match_their_golden_images) {
  std::string table;
  int index = 0;
  for (int ppi : {96, 192})
    for (float fx : {0.0f, 1.0f})
      for (int value : kValues) {
        SetRendererDensity(ppi);
        const auto knob = EditorKnob(ppi);
        TDIB k(knob.Width, knob.Height, 32, true);
        FillPixels(k, kPanel);
        TKnobPaintContext kc;
        kc.Surface = &k;
        kc.Width = knob.Width, kc.Height = knob.Height;
        kc.PixelScale = knob.PixelScale, kc.OutlineWidth = knob.OutlineWidth;
        kc.Position = value / 1024.0f;
        kc.FXLevel = fx;
        PaintKnob(knob.Look, kc);

        const auto gauge = EditorGauge(ppi);
        TDIB g(gauge.Width, gauge.Height, 32, true);
        FillPixels(g, kPanel);
        TSliderPaintContext gc;
        gc.Surface = &g;
        gc.Width = gauge.Width, gc.Height = gauge.Height;
        gc.PixelScale = gauge.PixelScale, gc.OutlineWidth = gauge.OutlineWidth;
        gc.Position = value / 1024.0f;
        gc.FXLevel = fx;
        PaintSlider(gauge.Look, gc);

        const std::string suffix = std::to_string(ppi) + "_" + std::to_string(value) + (fx > 0 ? "_pressed" : "");
        test::SaveArtifact(k, "editor_knob_" + suffix);
        test::SaveArtifact(g, "editor_gauge_" + suffix);
        const uint64_t kh = test::PixelHash(k), gh = test::PixelHash(g);
        table += "    {" + std::to_string(ppi) + ", " + std::to_string(value) + ", " + (fx > 0 ? "1" : "0") + ", " +
                 Hex(kh) + ", " + Hex(gh) + "},\n";
        if (index < int(std::size(kGoldens))) {
          const TGolden& want = kGoldens[index];
          EXPECT_EQ(want.PPI, ppi);
          EXPECT_EQ(want.Value, value);
          EXPECT_EQ(Hex(kh), Hex(want.Knob)) << "knob " << suffix;
          EXPECT_EQ(Hex(gh), Hex(want.Gauge)) << "gauge " << suffix;
        }
        ++index;
      }
  EXPECT_EQ(index, int(std::size(kGoldens))) << "the golden table should read:\n" << table;
  if (HasFailure()) std::printf("Golden table of this build:\n%s", table.c_str());
  SetRendererDensity(96);
}

}  // namespace
}  // namespace zelko::graphics
