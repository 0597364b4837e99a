/*
 * Checks how a TDIB drives its vector renderer, mostly through a fake one built on a table of
 * function pointers. The fake writes calls as text into the global gCalls, so tests can compare
 * their order and arguments, and its gradient tables are plain memory that tests read back. The
 * fixture installs the fake factory before a test, and a surface gets its renderer on the first
 * Renderer(dib). The last test takes a real renderer from a shared library and looks at pixels
 * instead, or is skipped when no factory is found.
 */
#include "graphics/renderer_link.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zelko::graphics {
namespace {

using namespace vector_renderer;

// A renderer that records the calls it gets, with the argument types of each position.
struct TFakeRenderer {
  // Must stay the first member: Of() casts a pointer to it straight back to the whole fake.
  TRendererObject Object;
  uint32_t Tables[kGradientTables][kGradientTableSize] = {};
};
std::vector<std::string> gCalls;
// Fakes made minus fakes released, so 0 means that no renderer has leaked.
int gLive = 0;

// %g keeps six significant digits and drops trailing zeros, so 2.0 logs as "2" and 192 / 144 as
// "1.33333". Expected strings have to be written that way.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
void Log(const std::string& s) { gCalls.push_back(s); }
TFakeRenderer& Of(TRendererObject* o) { return *reinterpret_cast<TFakeRenderer*>(o); }

// Frees the whole fake, not just its Object part. The log entry is still readable afterwards
// because gCalls is global.
int32_t ZELKO_STDCALL Release(TRendererObject* o) {
  delete &Of(o);
  --gLive;
  Log("Release");
  return 0;
}
// Logs only whether there are pixels, since their address changes from run to run. The last number
// is the row size in bytes.
int32_t ZELKO_STDCALL Attach(TRendererObject*, uint32_t* p, int32_t w, int32_t h, int32_t s) {
  Log(std::string("Attach ") + (p ? "pixels " : "null ") + std::to_string(w) + " " + std::to_string(h) + " " +
      std::to_string(s));
  return 0;
}
int32_t ZELKO_STDCALL SetClipBox(TRendererObject*, int32_t l, int32_t t, int32_t r, int32_t b) {
  Log("Clip " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " + std::to_string(b));
  return 0;
}
int32_t ZELKO_STDCALL ResetTransform(TRendererObject*) {
  Log("ResetTransform");
  return 0;
}
int32_t ZELKO_STDCALL ResetPath(TRendererObject*) {
  Log("ResetPath");
  return 0;
}
int32_t ZELKO_STDCALL Translate(TRendererObject*, double x, double y) {
  Log("Translate " + Num(x) + " " + Num(y));
  return 0;
}
int32_t ZELKO_STDCALL Scale(TRendererObject*, double x, double y) {
  Log("Scale " + Num(x) + " " + Num(y));
  return 0;
}
int32_t ZELKO_STDCALL Rotate(TRendererObject*, double a) {
  Log("Rotate " + Num(a));
  return 0;
}
int32_t ZELKO_STDCALL ScaleHint(TRendererObject*, double v) {
  Log("Hint " + Num(v));
  return 0;
}
int32_t ZELKO_STDCALL AddEllipse(TRendererObject*, double cx, double cy, double rx, double ry, int32_t dir) {
  Log("Ellipse " + Num(cx) + " " + Num(cy) + " " + Num(rx) + " " + Num(ry) + " " + std::to_string(dir));
  return 0;
}
int32_t ZELKO_STDCALL DrawPath(TRendererObject*, int32_t mode) {
  Log("Draw " + std::to_string(mode));
  return 0;
}
// Hands out the fake's own memory, so what the gradient functions write can be read back through
// Of(). The index is not checked and must be below kGradientTables.
uint32_t* ZELKO_STDCALL GradientTable(TRendererObject* o, int32_t i) { return Of(o).Tables[i]; }
int32_t ZELKO_STDCALL Stub(TRendererObject*) { return 0; }

const TRendererEntry* Table() {
  static TRendererEntry table[kRendererSlots];
  // The stub goes into all slots first and the recorders replace it afterwards; the other way
  // round would wipe them out. The table is static and shared by all fakes, which get the same
  // entries at each refill.
  for (auto& e : table) e = reinterpret_cast<TRendererEntry>(&Stub);
  auto put = [](int pos, auto fn) { table[pos] = reinterpret_cast<TRendererEntry>(fn); };
  put(RP_Release, &Release);
  put(RP_Attach, &Attach);
  put(RP_SetClipBox, &SetClipBox);
  put(RP_ResetTransform, &ResetTransform);
  put(RP_ResetPath, &ResetPath);
  put(RP_Translate, &Translate);
  put(RP_Scale, &Scale);
  put(RP_Rotate, &Rotate);
  put(RP_SetScaleHint, &ScaleHint);
  put(RP_AddEllipse, &AddEllipse);
  put(RP_DrawPath, &DrawPath);
  put(RP_GradientTable, &GradientTable);
  return table;
}

TRendererObject* ZELKO_STDCALL MakeFake() {
  // Allocated with new to match the delete in Release.
  auto* r = new TFakeRenderer;
  r->Object.Ops = Table();
  ++gLive;
  return &r->Object;
}

class RendererLink : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    // Factory and density are global settings, so they are set here and put back in TearDown to
    // keep one test from affecting the next.
    SetRendererFactory(reinterpret_cast<void*>(&MakeFake));
    SetRendererDensity(96);
  }
  void TearDown() override {
    SetRendererFactory(nullptr);
    SetRendererDensity(96);
  }
  // Creates the renderer if the surface has none yet. The pointer is good for as long as that
  // renderer lives.
  uint32_t* TableOf(TDIB& dib, int i) { return Of(Renderer(dib)).Tables[i]; }
};

TEST_F(RendererLink, without_a_factory_there_is_no_renderer_and_nothing_happens) {
  SetRendererFactory(nullptr);
  TDIB dib(4, 4, 32, true);
  EXPECT_EQ(Renderer(dib), nullptr);
  LinearGradient2(dib, 0, 0xFFFFFFFFu, 0, 0, 0);
  RotateAbout(dib, 1, 1, 1, 0, 0);
  RingPath(dib, 2, 2, 1, 1);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(RendererLink, first_use_attaches_pixels_clip_box_and_origin) {
  // The origin and clip are set before a renderer exists, and reach it only on first use. The clip
  // is relative to the origin: {0, 0, 5, 4} at (3, 2) becomes 3 2 8 6. A row is 20 pixels of 4
  // bytes, hence 80.
  TDIB dib(20, 10, 32, true);
  dib.MoveOrigin(3, 2, 0);
  dib.SetClipRect({0, 0, 5, 4}, 0);
  TRendererObject* r = Renderer(dib);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"Attach pixels 20 10 80", "Clip 3 2 8 6", "ResetTransform", "Translate 3 2"}));
  gCalls.clear();
  EXPECT_EQ(Renderer(dib), r);  // made once
  EXPECT_TRUE(gCalls.empty());
  // Now that a renderer exists, changes are passed on at once. The last argument 1 adds to the
  // present origin, (3, 2) + (1, 1) = (4, 3), where 0 above set it.
  dib.MoveOrigin(1, 1, 1);
  dib.SetClipRect({0, 0, 2, 2}, 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"ResetTransform", "Translate 4 3", "Clip 4 3 6 5"}));
}

TEST_F(RendererLink, scale_hint_only_above_144_pixels_per_inch) {
  for (int ppi : {96, 144}) {
    SetRendererDensity(ppi);
    TDIB dib(4, 4, 32, true);
    Renderer(dib);
  }
  // rfind with position 0 matches only at the start of the text. 144 itself must still give no
  // hint.
  for (const auto& call : gCalls) EXPECT_EQ(call.rfind("Hint", 0), std::string::npos);
  gCalls.clear();
  SetRendererDensity(216);
  TDIB dib(4, 4, 32, true);
  Renderer(dib);
  ASSERT_FALSE(gCalls.empty());
  EXPECT_EQ(gCalls[0], "Hint 1.33333");  // 192 / (216 x 2/3)
}

TEST_F(RendererLink, a_new_image_is_attached_again_and_the_surface_frees_its_renderer) {
  {
    TDIB dib(4, 4, 32, true);
    Renderer(dib);
    gCalls.clear();
    // No call to Renderer is needed here: resizing attaches the new pixels by itself, with rows of
    // 8 x 4 = 32 bytes, and sets clip and origin again.
    dib.SetSize(8, 6, 32);
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"Attach pixels 8 6 32", "Clip 0 0 8 6", "ResetTransform", "Translate 0 0"}));
    gCalls.clear();
    dib.Clear();
    Renderer(dib);
    // After Clear the renderer must no longer hold the old pixels. It is kept rather than
    // replaced, so the live count stays at 1.
    EXPECT_EQ(gCalls.front(), "Attach null 0 0 0");
    EXPECT_EQ(gLive, 1);
  }
  EXPECT_EQ(gLive, 0);
  EXPECT_EQ(gCalls.back(), "Release");
}

TEST_F(RendererLink, linear_gradients_run_between_their_colours) {
  TDIB dib(4, 4, 32, true);
  // The fourth argument picks the table, the fifth the shape (0 straight, 1 bump, 2 sigmoid) and
  // the last the curve.
  LinearGradient2(dib, 0xFF000000u, 0xFF0000FFu, 1, 0, 0);
  // Points into table 1. The calls below write to other tables, so it stays the straight gradient
  // they are compared with.
  const uint32_t* t = TableOf(dib, 1);
  EXPECT_EQ(t[0], 0xFF000000u);
  EXPECT_EQ(t[255], 0xFF0000FFu);
  // 128/255 x 128 is 64.25, cut to 64, and 255 x 64 / 128 gives 127.
  EXPECT_EQ(t[128] & 0xFF, uint32_t((255 * 64) >> 7));  // t = 128/255 -> 64/128
  // A positive curve bends towards the start: t + c (t³ − t) <= t.
  LinearGradient2(dib, 0xFF000000u, 0xFF0000FFu, 2, 0, 0.8f);
  // With c = 0.8 the middle drops from about 0.50 to 0.20. At the last entry t³ − t is 0, so the
  // end colour is still reached.
  EXPECT_LT(TableOf(dib, 2)[128] & 0xFF, t[128] & 0xFF);
  EXPECT_EQ(TableOf(dib, 2)[255], 0xFF0000FFu);
  LinearGradient2(dib, 0xFF000000u, 0xFF0000FFu, 3, 0, -0.8f);
  EXPECT_GT(TableOf(dib, 3)[128] & 0xFF, t[128] & 0xFF);
  // The sigmoid ends at the second colour, the bump window at the first.
  LinearGradient2(dib, 0xFF000000u, 0xFF0000FFu, 0, 2, 0.5f);
  EXPECT_EQ(TableOf(dib, 0)[0], 0xFF000000u);
  EXPECT_EQ(TableOf(dib, 0)[255], 0xFF0000FFu);
  LinearGradient2(dib, 0xFF000000u, 0xFF0000FFu, 0, 1, 0);
  EXPECT_EQ(TableOf(dib, 0)[255], 0xFF000000u);
}

TEST_F(RendererLink, three_colour_gradient_splits_at_the_given_entry) {
  TDIB dib(4, 4, 32, true);
  LinearGradient3(dib, 0xFF000000u, 0xFF0000FFu, 0xFFFF00FFu, 0, 0, 100, 0, 0);
  const uint32_t* t = TableOf(dib, 0);
  EXPECT_EQ(t[0], 0xFF000000u);
  // Entries 0 to 99 run from the first to the second colour and 100 to 255 from the second to the
  // third, so the second appears on both sides of the split.
  EXPECT_EQ(t[99], 0xFF0000FFu);
  EXPECT_EQ(t[100], 0xFF0000FFu);
  EXPECT_EQ(t[255], 0xFFFF00FFu);
}

TEST_F(RendererLink, shade_gradient_raises_one_colour_from_start_to_end_shift) {
  TDIB dib(4, 4, 32, true);
  ShadeGradient(dib, 0x80404040u, 0, 0, 0, 100, -20);
  const uint32_t* t = TableOf(dib, 0);
  // 0x40 is 64: 64 − 20 = 44 (0x2C) at the start and 64 + 100 = 164 (0xA4) at the end. Alpha stays
  // 0x80.
  EXPECT_EQ(t[0], 0x802C2C2Cu);
  EXPECT_EQ(t[255], 0x80A4A4A4u);
  ShadeGradient(dib, 0x80F0F0F0u, 0, 0, 0, 100, 0);
  // 240 + 100 would be 340. The pointer is still good because the same table was filled again.
  EXPECT_EQ(t[255], 0x80FFFFFFu);  // clamped
}

TEST_F(RendererLink, transformations_about_a_point_and_the_ring_path) {
  TDIB dib(40, 40, 32, true);
  dib.MoveOrigin(10, 5, 0);
  Renderer(dib);
  gCalls.clear();
  RotateAbout(dib, 2, 3, 0.5, 1, -1);
  // The reset also drops the origin, so the last move has to restore it along with the centre and
  // the extra shift: 10 + 2 + 1 = 13 and 5 + 3 − 1 = 7.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"ResetTransform", "Translate -2 -3", "Rotate 0.5", "Translate 13 7"}));
  gCalls.clear();
  ScaleAbout(dib, 2, 3, 2, 0.5, 0, 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"ResetTransform", "Translate -2 -3", "Scale 2 0.5", "Translate 12 8"}));
  gCalls.clear();
  RingPath(dib, 5, 6, 4, 2);
  // The ring is drawn first, from radius 4 + 2 = 6 in to 4 − 0.70711, with its inner ellipse in
  // the opposite direction. It reaches a little under the disc of radius 4 drawn on top, which
  // leaves no gap between them.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"ResetPath", "Ellipse 5 6 6 6 0", "Ellipse 5 6 3.29289 3.29289 1",
                                              "Draw 3", "ResetPath", "Ellipse 5 6 4 4 0", "Draw 0"}));
}

}  // namespace
}  // namespace zelko::graphics

#include "base/os/modules.h"

namespace zelko::graphics {
namespace {

// The signal-processing library's own renderer, from the staged build.
void* StagedFactory() {
  using namespace platform;
  // Looked up once per process, and a failure is remembered too. The module stays loaded because
  // the returned function lives in it.
  static void* factory = [] {
    const std::u16string sep(1, PathSeparator());
    // Nothing is put between the folder and the first "..", so FolderOf has to return a trailing
    // separator.
    const std::u16string path =
        FolderOf(ExecutablePath()) + u".." + sep + u".." + sep + u"stage" + sep + LibraryFileName(u"dsp_ippv2");
    if (!FileExists(path)) return static_cast<void*>(nullptr);
    ModuleHandle module = LoadModule(path);
    return module ? ModuleSymbol(module, "A") : nullptr;
  }();
  return factory;
}

TEST(RendererLinkLibrary, ring_path_draws_at_the_origin_inside_the_clip) {
  void* factory = StagedFactory();
  if (!factory) GTEST_SKIP() << "no staged signal-processing library";
  SetRendererFactory(factory);
  SetRendererDensity(96);
  {
    TDIB dib(40, 40, 32, true);
    // Done before the origin moves, as Pixel32 counts from the origin. Zero then marks an
    // untouched pixel.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) dib.Pixel32(x, y) = 0;
    dib.MoveOrigin(5, 5, 0);
    dib.SetClipRect({0, 0, 20, 14}, 0);
    TRendererObject* r = Renderer(dib);
    ASSERT_NE(r, nullptr);
    // The disc takes the fill colour and the ring the line colour.
    RendererCall<RP_SetFillColor>(r, 0xFF0000FFu);
    RendererCall<RP_SetLineColor>(r, 0xFFFF0000u);
    RingPath(dib, 10, 10, 6, 3);
    EXPECT_EQ(dib.Pixel32(10, 10), 0xFF0000FFu);  // the disc, at drawing (10, 10)
    EXPECT_EQ(dib.Pixel32(2, 10), 0xFFFF0000u);   // the ring, 7.5 from the centre
    // Only 5 from the centre and so within the disc's radius of 6: the clip alone keeps it empty.
    EXPECT_EQ(dib.Pixel32(10, 15), 0u);           // below the clip
    EXPECT_EQ(dib.Pixel32(-4, 10), 0u);           // left of the clip
  }
  SetRendererFactory(nullptr);
}

}  // namespace
}  // namespace zelko::graphics
