/*
 * Checks font settings, preset lookup, font file resolution, measuring and drawing, first against
 * a fake font cache and then against the real staged library. A test sets up a TQuickFont, calls
 * it, then reads what reached the fake: how often a font was acquired, with which parameters, and
 * the last text record. The presets, folder list, system font table and loaded exports are
 * process-wide, so the fixtures set them before each test and undo them after it. Folders have to
 * be in place before presets are built, because a preset keeps the file path found at that moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/os/modules.h"
#include "base/text.h"
#include "graphics/dib.h"
#include "graphics/font_cache_library.h"
#include "graphics/font_presets.h"
#include "graphics/quick_font.h"
#include "platform/file_io.h"
#include "platform/fonts_folder.h"
#include "platform/message_box.h"
#include "platform/registry.h"

namespace zelko::graphics {
namespace {

namespace fc = fontcache;
namespace p = zelko::platform;

// Returns a string rather than a character, so that it joins onto paths with operator+.
std::u16string Sep() { return std::u16string(1, p::PathSeparator()); }

// A font object that counts what it is asked and keeps the last text record.
struct TFakeFont {
  // Install points Ops at the fake's functions. Acquire hands out the address of this member, so
  // it is the only part of the fake the caller receives.
  fc::FontObject Base;
  float LineHeightMetric = 12;
  float ExtentWidth = 20, ExtentHeight = 10;
  int Layouts = 0, Releases = 0;
  fc::FontTextRecord Last{};
};

// Everything is static because the exports are plain function pointers with no context argument.
// One shared font object serves all acquisitions, so the counters belong to the whole test and are
// valid only after Install.
struct TFakeCache {
  static inline TFakeFont Font;
  static inline int Acquires = 0;
  static inline std::string File;
  static inline fc::FontParams Params{};

  static void ZELKO_STDCALL Release(fc::FontObject*) { ++Font.Releases; }
  // A fixed count: ownership is checked through Releases, not through a real reference count.
  static std::int32_t ZELKO_STDCALL AddRef(fc::FontObject*) { return 2; }
  static std::int32_t ZELKO_STDCALL HasOwnFace(fc::FontObject*) { return 1; }
  static std::int32_t ZELKO_STDCALL LayOut(fc::FontObject*, fc::FontTextRecord* r) {
    // The copy is taken before the extent is written, so Last shows the record as the caller
    // passed it. Its Text and Pixels pointers are copied as pointers and stay usable only while
    // the caller's string and surface live.
    ++Font.Layouts;
    Font.Last = *r;
    // The extent sits at the rectangle's top-left.
    r->ExtentLeft = r->Left, r->ExtentTop = r->Top;
    // With Left 5 and ExtentWidth 7 the extent runs from 5 to 12, whatever the text says. Tests
    // can therefore predict measured rectangles without real glyphs.
    r->ExtentRight = r->Left + Font.ExtentWidth, r->ExtentBottom = r->Top + Font.ExtentHeight;
    return 1;
  }
  static std::int32_t ZELKO_STDCALL Metrics(fc::FontObject*, float* m) {
    // All metrics start at 0 and only the line height is filled in, so a test that needs an ascent
    // or a capital height has to use the real library.
    for (int i = 0; i < fc::FM_Count; ++i) m[i] = 0;
    m[fc::FM_LineHeight] = Font.LineHeightMetric;
    return 1;
  }
  // Filled by position, so the order here has to follow the member order of FontOps.
  static inline const fc::FontOps Ops = {&Release, &AddRef, &HasOwnFace, &LayOut, &Metrics};
  static fc::FontObject* ZELKO_STDCALL Acquire(const char* file, const fc::FontParams* params) {
    ++Acquires;
    // File and parameters are copied, so tests may inspect them after the call has returned.
    File = file;
    Params = *params;
    return &Font.Base;
  }

  static void Install() {
    // This assignment also clears Base, so the Ops pointer has to be set after it.
    Font = TFakeFont{};
    Font.Base.Ops = &Ops;
    Acquires = 0;
    TFontCacheExports e;
    e.AcquireFont = &Acquire;
    SetFontCacheExportsForTesting(e);
  }
};

// The result ends in a separator, so file names can be appended directly.
std::u16string TestFolder(const char* name) { return p::FolderOf(p::ExecutablePath()) + Utf8ToUtf16(name) + Sep(); }

void MakeEmptyFolder(const std::u16string& folder) {
  // Removing first drops files that an earlier test or run left behind, since one stray font file
  // would change which path a name resolves to. A folder that does not exist yet is no error for
  // remove_all.
  std::filesystem::remove_all(std::filesystem::path(folder));
  std::filesystem::create_directories(std::filesystem::path(folder));
}

void Touch(const std::u16string& path) {
  const uint8_t byte = 0;
  // A failed ASSERT leaves only this helper. The calling test is marked as failed but carries on.
  ASSERT_TRUE(p::WriteWholeFile(path, &byte, 1));
}

// Two font folders made in the test ("system" and the shared "Artwork" one), fake font cache,
// no system fonts, the standard presets; every message box goes to Messages.
class QuickFont : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook goes in first, so that a message raised by the later steps is recorded instead of
    // shown.
    p::SetMessageBoxHook([this](const std::u16string& text, const std::u16string& caption) {
      Messages.push_back(caption + u"|" + text);
    });
    System = TestFolder("qfont_system");
    Shared = TestFolder("qfont_shared");
    MakeEmptyFolder(System);
    MakeEmptyFolder(Shared);
    // Has to follow the emptying of Shared, which is its parent: the other way round this folder
    // would be deleted again.
    MakeEmptyFolder(ArtworkFolder());
    SetSystemFontTable({});
    TFakeCache::Install();
    UseFolders();
  }
  void TearDown() override {
    FreePresets();
    ResetFontCacheLibraryForTesting();
    ResetSystemFontTable();
    SetFontFolders({});
    p::OverrideSystemFontsFolder(std::nullopt);
    // The hook captures this, so it has to go before the fixture object is destroyed.
    p::SetMessageBoxHook(nullptr);
  }
  // Runs again in tests that add font files after SetUp: presets built earlier would keep the
  // paths found without those files. The override comes before DefaultFontFolders, which puts the
  // system folder into its list.
  void UseFolders() {
    p::OverrideSystemFontsFolder(System);
    SetFontFolders(DefaultFontFolders(Shared));
    FreePresets();
    BuildPresets();
  }
  std::u16string ArtworkFolder() const { return Shared + u"Artwork" + Sep() + u"Fonts" + Sep(); }

  std::u16string System, Shared;
  std::vector<std::u16string> Messages;
};

TEST_F(QuickFont, defaults_are_arial_of_twelve_points_in_the_first_folder) {
  TQuickFont f;
  EXPECT_EQ(f.Name(), u"arial");
  EXPECT_EQ(f.FileName(), System + u"arial.ttf");
  // Sizes are points and heights are pixels at a ratio of 4/3, so 12 points give 16 pixels.
  EXPECT_EQ(f.Height(), 16);
  EXPECT_EQ(f.Size(), 12);
  EXPECT_EQ(f.Aspect(), 1);
  EXPECT_EQ(f.Weight(), 0);
  EXPECT_EQ(f.WeightAspect(), 0);
  EXPECT_EQ(f.Italic(), 0);
  EXPECT_EQ(f.Sharpness(), 1);
  EXPECT_EQ(f.Filter(), QFF_Default);
  EXPECT_EQ(f.Hinting(), QFH_Default);
  EXPECT_EQ(f.XSpacing(), 0);
  EXPECT_EQ(f.YSpacing(), 1);
  EXPECT_EQ(f.MaxXSpacing(), 8);
  EXPECT_EQ(f.Color(), kNoFontColor);
  EXPECT_EQ(f.Params().Reserved, 0u);
}

TEST_F(QuickFont, height_takes_the_magnitude_clamped_to_1_to_1000) {
  // The sign is dropped before clamping: -1000.5 becomes 1000.5 and then 1000. Zero, fractions
  // below 1 and NaN all end at 1, so a stored height is a usable positive number.
  struct {
    float In, Height;
  } cases[] = {{0, 1}, {-5, 5}, {5000, 1000}, {12.5f, 12.5f}, {-1000.5f, 1000}, {0.25f, 1}, {NAN, 1}};
  for (auto c : cases) {
    TQuickFont f;
    f.SetHeight(c.In);
    EXPECT_EQ(f.Height(), c.Height) << c.In;
  }
  TQuickFont f;
  f.SetSize(12);
  EXPECT_EQ(f.Height(), 16);
  // 9 x 4/3 = 12. The sign is lost on the way in, so Size reads back 9 rather than -9.
  f.SetSize(-9);
  EXPECT_EQ(f.Height(), 12);
  EXPECT_EQ(f.Size(), 9);
  // 900 x 4/3 = 1200, which the height limit cuts to 1000.
  f.SetSize(900);
  EXPECT_EQ(f.Height(), 1000);
}

TEST_F(QuickFont, every_setter_fires_on_change_only_for_a_new_value) {
  TQuickFont f;
  int changes = 0;
  f.OnChange = [&](TQuickFont&) { ++changes; };
  f.MeasureText(u"x", 0);  // acquires: the font is no longer marked changed
  ASSERT_FALSE(f.Changed());

  // Each call repeats the value already held, in some cases by another route: size 12 converts to
  // height 16, which is the current height. Neither the event nor the changed mark may react.
  f.SetHeight(16);
  f.SetSize(12);
  f.SetAspect(1);
  f.SetWeight(0);
  f.SetWeightAspect(-3);  // stored as 0, which it already is
  f.SetItalic(0);
  f.SetSharpness(1);
  f.SetFilter(QFF_Default);
  f.SetHinting(QFH_Default);
  f.SetOptions(0);
  f.SetXSpacing(0);
  f.SetYSpacing(1);
  f.SetMaxXSpacing(8);
  f.SetYOffset(0);
  f.SetColor(kNoFontColor);
  f.SetName(u"arial");
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(f.Changed());

  f.SetColor(0x123456);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(f.Changed()) << "the colour does not need a new font object";
  EXPECT_EQ(f.Color(), 0x123456);

  // Starts at 1 for the colour change above and grows by one per check.
  int expected = 1;
  auto check = [&](auto&& set, const char* what) {
    // Measuring acquires the font and clears the changed mark left by the previous check. Without
    // it Changed() would be true whatever the setter did.
    f.MeasureText(u"x", 0);
    set();
    EXPECT_EQ(changes, ++expected) << what;
    EXPECT_TRUE(f.Changed()) << what;
  };
  check([&] { f.SetHeight(20); }, "Height");
  check([&] { f.SetAspect(0.5f); }, "Aspect");
  // A negative weight is stored as it is, unlike the weight aspect, which stops at 0.
  check([&] { f.SetWeight(-0.2f); }, "Weight");
  check([&] { f.SetWeightAspect(0.5f); }, "WeightAspect");
  check([&] { f.SetItalic(0.5f); }, "Italic");
  check([&] { f.SetSharpness(2); }, "Sharpness");
  check([&] { f.SetFilter(QFF_Blur); }, "Filter");
  check([&] { f.SetHinting(QFH_None); }, "Hinting");
  check([&] { f.SetOptions(fc::FCO_Symbol); }, "Options");
  check([&] { f.SetXSpacing(0.5); }, "XSpacing");
  check([&] { f.SetYSpacing(1.5); }, "YSpacing");
  check([&] { f.SetMaxXSpacing(4); }, "MaxXSpacing");
  check([&] { f.SetYOffset(2); }, "YOffset");
  check([&] { f.SetName(u"Verdana"); }, "Name");
  // The value was 0.5 from the check above, so reading 0 proves that -1 was clamped and not simply
  // ignored.
  f.SetWeightAspect(-1);
  EXPECT_EQ(f.WeightAspect(), 0);
}

TEST_F(QuickFont, the_standard_presets_exist_in_their_order) {
  const char16_t* names[] = {u"P_SmallBold",     u"P_Small",      u"P_Tiny",       u"P_Tiny2",     u"P_Normal",
                             u"P_NormalLight",   u"P_NormalBold", u"P_Large",      u"P_LargeBold", u"P_TitleBar",
                             u"P_LargeTitleBar", u"P_DigitWheel", u"P_Monospaced", u"P_OBGlyphs",  u"P_WebSymbols"};
  // The count catches an additional preset, which the lookups by name alone would let through.
  EXPECT_EQ(PresetCount(), 15);
  for (const char16_t* name : names) EXPECT_NE(FindPreset(name), nullptr) << Utf16ToUtf8(name);
}

TEST_F(QuickFont, presets_without_segoe_ui_use_open_sans_from_the_shared_folder) {
  Touch(ArtworkFolder() + u"OpenSans-Regular.ttf");
  // Rebuilds the presets now that the file exists. SetUp built them with both folders empty.
  UseFolders();
  struct {
    const char16_t* Name;
    float Height, Weight, Aspect;
    // Compared exactly, as a double. 0.65f widened to double is not equal to 0.65, so the f suffix
    // on some values below, and its absence on P_Small's 0.3, are part of the expectation.
    double XSpacing;
    std::u16string File;
  } cases[] = {
      {u"P_SmallBold", 9, 0.65f, 1, 0.65f, ArtworkFolder() + u"OpenSans-Regular.ttf"},
      {u"P_Small", 9, 0.1f, 1, 0.3, ArtworkFolder() + u"OpenSans-Regular.ttf"},
      // Missing everywhere: the last path tried, the first folder's.
      {u"P_Tiny", 7, 0.7f, 0.8f, 0, System + u"tahoma.ttf"},
      {u"P_Tiny2", 7, 0.7f, 0.9f, 0, System + u"tahoma.ttf"},
      {u"P_Normal", 11, -0.075f, 0.92f, 0, ArtworkFolder() + u"OpenSans-Regular.ttf"},
      {u"P_NormalLight", 11, -0.2f, 0.92f, -0.2f, ArtworkFolder() + u"OpenSans-Regular.ttf"},
      {u"P_NormalBold", 11, 0.5f, 0.96f, 0, ArtworkFolder() + u"OpenSans-Regular.ttf"},
      {u"P_Large", 13, -0.075f, 0.92f, 0, ArtworkFolder() + u"OpenSans-Regular.ttf"},
      {u"P_LargeBold", 13, 0.5f, 0.96f, 0, ArtworkFolder() + u"OpenSans-Regular.ttf"},
      {u"P_LargeTitleBar", 13, 0.5f, 0.96f, 0, ArtworkFolder() + u"OpenSans-Regular.ttf"},
      {u"P_DigitWheel", 18, 0.2f, 1, 0.2f, System + u"OpenSans-CondLight.ttf"},
      {u"P_Monospaced", 11, 0, 1, 0, System + u"lucon.ttf"},
      {u"P_OBGlyphs", 16, 0, 1, 0, System + u"OBGlyphsEx.obfont"},
      {u"P_WebSymbols", 16, 0, 1, 0, System + u"WebSymbols-Regular.otf"},
  };
  for (const auto& c : cases) {
    const TQuickFont* f = FindPreset(c.Name);
    ASSERT_NE(f, nullptr);
    SCOPED_TRACE(Utf16ToUtf8(c.Name));
    EXPECT_EQ(f->Height(), c.Height);
    EXPECT_EQ(f->Weight(), c.Weight);
    EXPECT_EQ(f->Aspect(), c.Aspect);
    EXPECT_EQ(f->XSpacing(), c.XSpacing);
    EXPECT_EQ(f->FileName(), c.File);
  }
  const TQuickFont* tiny = FindPreset(u"P_Tiny");
  EXPECT_EQ(tiny->Sharpness(), 1.5f);
  const TQuickFont* web = FindPreset(u"P_WebSymbols");
  EXPECT_EQ(web->Options(), fc::FCO_Symbol | fc::FCO_WebSymbol);
  EXPECT_EQ(web->Filter(), QFF_Sharper);
  EXPECT_EQ(web->Hinting(), QFH_Internal);
  EXPECT_EQ(FindPreset(u"P_OBGlyphs")->Options(), fc::FCO_Symbol);
}

TEST_F(QuickFont, presets_with_segoe_ui_in_the_first_folder_use_it) {
  for (const char16_t* file : {u"segoeui.ttf", u"segoeuisl.ttf", u"consola.ttf"}) Touch(System + file);
  // Finding Segoe UI changes the metrics as well as the file: P_Normal goes from weight -0.075 and
  // aspect 0.92 to 0 and 1, and the spacing of P_Small from 0.3 to 0.
  UseFolders();
  struct {
    const char16_t* Name;
    float Weight, Aspect;
    double XSpacing;
    const char16_t* File;
  } cases[] = {
      {u"P_SmallBold", 0.65f, 1, 0.65f, u"segoeui.ttf"}, {u"P_Small", 0.1f, 1, 0, u"segoeui.ttf"},
      {u"P_Tiny", 1.0f, 0.8f, 0, u"segoeui.ttf"},        {u"P_Normal", 0, 1, 0, u"segoeui.ttf"},
      {u"P_NormalLight", 0, 1, 0, u"segoeuisl.ttf"},     {u"P_NormalBold", 0.5f, 1, 0, u"segoeui.ttf"},
      {u"P_TitleBar", 0.5f, 1, 0, u"segoeui.ttf"},       {u"P_Monospaced", 0, 1, 0, u"consola.ttf"},
  };
  for (const auto& c : cases) {
    const TQuickFont* f = FindPreset(c.Name);
    ASSERT_NE(f, nullptr);
    SCOPED_TRACE(Utf16ToUtf8(c.Name));
    EXPECT_EQ(f->Weight(), c.Weight);
    EXPECT_EQ(f->Aspect(), c.Aspect);
    EXPECT_EQ(f->XSpacing(), c.XSpacing);
    EXPECT_EQ(f->FileName(), System + c.File);
  }
}

TEST_F(QuickFont, set_name_selects_a_preset_in_any_letter_case) {
  TQuickFont f;
  // Set before the preset is selected, to show that the selection does not overwrite it.
  f.SetColor(0x00FF00);
  f.SetName(u"p_NORMAL");
  const TQuickFont* preset = FindPreset(u"P_Normal");
  // The font takes over the preset's own spelling, not the one passed in.
  EXPECT_EQ(f.Name(), u"P_Normal");
  EXPECT_EQ(f.FileName(), preset->FileName());
  EXPECT_EQ(f.Height(), 11);
  EXPECT_EQ(f.Aspect(), preset->Aspect());
  EXPECT_EQ(f.Color(), 0x00FF00) << "a preset leaves the colour alone";
  EXPECT_FALSE(f.HeightStored());
  f.SetName(u"Verdana");
  EXPECT_TRUE(f.HeightStored());
  EXPECT_EQ(f.Name(), u"Verdana");
  // Leaving the preset for an ordinary face keeps the height the preset had set.
  EXPECT_EQ(f.Height(), 11);
}

TEST_F(QuickFont, register_preset_replaces_one_of_the_same_name) {
  TQuickFont mine;
  // Rename changes the name without the lookup that SetName does. SetName with this name would
  // select the existing P_Small and load its settings.
  mine.Rename(u"p_small");
  mine.SetHeight(30);
  RegisterPreset(mine);
  EXPECT_EQ(PresetCount(), 15);
  EXPECT_EQ(FindPreset(u"P_Small")->Height(), 30);
  mine.Rename(u"P_Mine");
  RegisterPreset(mine);
  // The registry keeps its own copy. Had it pointed at this object, the rename would have turned
  // the P_Small entry into P_Mine, and registering again would have left the count at 15.
  EXPECT_EQ(PresetCount(), 16);
  FreePresets();
  EXPECT_EQ(PresetCount(), 0);
  EXPECT_EQ(FindPreset(u"P_Mine"), nullptr);
}

TEST_F(QuickFont, assign_copies_everything_and_the_variant_all_but_colour) {
  TQuickFont a;
  a.SetName(u"Verdana");
  a.SetHeight(21);
  a.SetYOffset(3);
  a.SetColor(0x0000FF);
  TQuickFont b;
  int changes = 0;
  b.OnChange = [&](TQuickFont&) { ++changes; };
  b.AssignWithoutColor(a);
  EXPECT_EQ(b.Name(), u"Verdana");
  EXPECT_EQ(b.FileName(), a.FileName());
  EXPECT_EQ(b.Height(), 21);
  EXPECT_EQ(b.YOffset(), 3);
  EXPECT_EQ(b.Color(), kNoFontColor);
  EXPECT_TRUE(b.Changed());
  b.Assign(a);
  EXPECT_EQ(b.Color(), 0x0000FF);
  // One event per assignment: the first changed several fields at once and still fired once, the
  // second differed in the colour alone.
  EXPECT_EQ(changes, 2);
}

TEST_F(QuickFont, vcl_fonts_convert_to_presets_or_keep_their_own_file) {
  // Face, height and bold pick the preset, and the sign of the height is ignored: Tahoma at -11
  // gives P_Normal. Bold and italic can get lost, as in bold italic Tahoma at 10, which becomes
  // plain P_Small. Combinations without a preset keep their face but may shift in height: Arial 12
  // becomes 13 and Verdana 10 becomes 9. Bold then turns into weight 1/3 and italic into 0.5.
  struct {
    const char16_t* Name;
    int Height;
    bool Bold, Italic;
    const char16_t* ResultName;
    float ResultHeight, Weight, Aspect, Italic2;
  } cases[] = {
      {u"Tahoma", -11, false, false, u"P_Normal", 11, -0.075f, 0.92f, 0},
      {u"Tahoma", 9, true, false, u"P_SmallBold", 9, 0.65f, 1, 0},
      {u"Tahoma", 9, false, false, u"P_Small", 9, 0.1f, 1, 0},
      {u"Tahoma", 10, true, true, u"P_Small", 9, 0.1f, 1, 0},
      {u"Tahoma", 12, true, false, u"P_Normal", 11, -0.075f, 0.92f, 0},
      {u"MS Sans Serif", 16, false, false, u"P_Normal", 11, -0.075f, 0.92f, 0},
      {u"Arial", 12, true, false, u"P_NormalBold", 11, 0.5f, 0.96f, 0},
      {u"Arial", 12, false, false, u"Arial", 13, 0, 0.96f, 0},
      {u"Arial", 14, true, true, u"Arial", 14, 1.0f / 3, 1, 0.5f},
      {u"Tahoma", 14, false, false, u"Tahoma", 14, 0, 0.96f, 0},
      {u"Verdana", 10, false, true, u"Verdana", 9, 0, 0.96f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Name) + " " + std::to_string(c.Height));
    vcl::TFont record;
    // Size is set to an unrelated 99 to show that Height decides the result.
    record.Name = c.Name, record.Size = 99, record.Height = c.Height, record.Bold = c.Bold, record.Italic = c.Italic;
    record.Color = 0x00112233;
    TQuickFont f;
    f.AssignVCLFont(record);
    EXPECT_EQ(f.Name(), c.ResultName);
    EXPECT_EQ(f.Height(), c.ResultHeight);
    EXPECT_EQ(f.Weight(), c.Weight);
    EXPECT_EQ(f.Aspect(), c.Aspect);
    EXPECT_EQ(f.Italic(), c.Italic2);
    EXPECT_EQ(f.Color(), 0x00112233);
  }
  vcl::TFont segoe;
  segoe.Name = u"Segoe UI", segoe.Height = 15;
  TQuickFont f;
  f.AssignVCLFont(segoe);
  // No such file was created and the system table is empty, so this is the fallback path in the
  // first folder, reached from the face name.
  EXPECT_EQ(f.FileName(), System + u"segoeui.ttf");
  EXPECT_EQ(f.Name(), u"Segoe UI");
}

TEST_F(QuickFont, vcl_font_colour_is_taken_only_while_none_is_set) {
  TQuickFont f;
  f.AssignVCLFontColor(nullptr);
  EXPECT_EQ(f.Color(), kNoFontColor);
  vcl::TFont named;
  named.Name = u"Tahoma", named.Height = 11, named.Color = 0x0000AA;
  f.AssignVCLFontColor(&named);
  EXPECT_EQ(f.Color(), 0x0000AA);
  EXPECT_EQ(f.Name(), u"arial") << "a named font gives its colour only";
  named.Color = 0x00BB00;
  f.AssignVCLFontColor(&named);
  // The first colour stays: once one is set, a named font no longer replaces it.
  EXPECT_EQ(f.Color(), 0x0000AA);
  vcl::TFont unnamed;
  // An empty name takes the other route: height and colour are both taken over, even though a
  // colour is already set.
  unnamed.Name.clear(), unnamed.Height = 20, unnamed.Color = 0x00CC00;
  f.AssignVCLFontColor(&unnamed);
  EXPECT_EQ(f.Height(), 20);
  EXPECT_EQ(f.Color(), 0x00CC00);
}

TEST_F(QuickFont, line_height_adds_an_odd_step) {
  // The step from the rounded metric to 2.5 x metric x factor is made odd by setting its lowest
  // bit. Metric 12, factor 1: 30 - 12 = 18, made 19, so 31. Factor 0.4: the step 0 becomes 1, so
  // 13. Metric 16, factor 0: -16 becomes -15, so 1.
  struct {
    float Metric;
    double Factor;
    int Expected;
  } cases[] = {{12, 1, 31}, {12, 0.4, 13}, {12, 0.5, 15}, {10.4f, 1, 27}, {16, 0, 1}};
  TQuickFont f;
  for (auto c : cases) {
    // The font is not marked changed between rounds, so the expected values hold only if the
    // metric is asked for anew on each call instead of being remembered.
    TFakeCache::Font.LineHeightMetric = c.Metric;
    EXPECT_EQ(f.LineHeight(c.Factor), c.Expected) << c.Metric << " x " << c.Factor;
  }
  TFakeCache::Font.LineHeightMetric = 12.25f;
  EXPECT_EQ(f.FontHeightMetric(), 12.25f);
}

TEST_F(QuickFont, font_object_is_acquired_once_and_again_after_a_change) {
  TQuickFont f;
  f.SetHeight(14);
  f.FontHeightMetric();
  f.FontHeightMetric();
  EXPECT_EQ(TFakeCache::Acquires, 1);
  // The path crosses into the library as UTF-8.
  EXPECT_EQ(TFakeCache::File, Utf16ToUtf8(System + u"arial.ttf"));
  EXPECT_EQ(TFakeCache::Params.Height, 14);
  f.SetWeight(0.5f);
  f.FontHeightMetric();
  EXPECT_EQ(TFakeCache::Acquires, 2);
  // The old object is released exactly once when its replacement is acquired. A missing release
  // would leak it and a second one would free it too early.
  EXPECT_EQ(TFakeCache::Font.Releases, 1);
  EXPECT_EQ(TFakeCache::Params.Weight, 0.5f);
  // The colour travels in each text record and not in the font parameters, so changing it needs no
  // new object.
  f.SetColor(0xFF);
  f.FontHeightMetric();
  EXPECT_EQ(TFakeCache::Acquires, 2);
}

TEST_F(QuickFont, opacity_zero_draws_nothing_and_asks_the_font_cache_nothing) {
  TDIB s(16, 16, 32, true);
  TQuickFont f;
  TTextRect r{0, 0, 16, 16};
  f.DrawText(s, u"Hello", 0, 0xFFFFFF, 0, r);
  // A negative opacity counts as 0 and stops the call before the font is acquired.
  f.DrawTextAt(s, u"Hello", -5, 0xFFFFFF, 0, 2, 2);
  EXPECT_EQ(TFakeCache::Acquires, 0);
  EXPECT_EQ(TFakeCache::Font.Layouts, 0);
  EXPECT_EQ((TTextRect{0, 0, 16, 16}), r);
  // Measuring still works at opacity 0.
  f.DrawText(s, u"Hello", 0, 0, QTF_MeasureBox, r);
  EXPECT_EQ(TFakeCache::Font.Layouts, 1);
}

TEST_F(QuickFont, drawing_hands_the_clipped_area_and_a_rectangle_relative_to_it) {
  TDIB s(40, 30, 32, true);
  s.MoveOrigin(2, 3, 0);
  s.SetClipRect({5, 4, 30, 20}, 0);
  TQuickFont f;
  f.SetYOffset(1.5);
  f.SetXSpacing(0.25);
  TTextRect r{10, 8, 25.5f, 18};
  // A named string, because the record keeps only the pointer and the check below compares
  // addresses.
  const std::u16string text = u"Hi";
  f.DrawText(s, text, 200, 0x0000FF, QTF_HCenter, r);
  const fc::FontTextRecord& rec = TFakeCache::Font.Last;
  EXPECT_EQ(rec.Text, text.c_str());
  EXPECT_EQ(rec.Color, 0x0000FFu);
  EXPECT_EQ(rec.Opacity, 200);
  EXPECT_EQ(rec.Flags, uint32_t(QTF_HCenter));
  EXPECT_EQ(rec.XSpacing, 0.25);
  EXPECT_EQ(rec.YSpacing, 1);
  EXPECT_EQ(rec.MaxXSpacing, 8);
  EXPECT_EQ(rec.YOffset, 1.5);
  // The clip's corner (5, 4) becomes the record's zero point and the vertical offset 1.5 is
  // subtracted: left 10 - 5 = 5, top 8 - 4 - 1.5 = 2.5, right 25.5 - 5 = 20.5, bottom 18 - 4 - 1.5
  // = 12.5.
  EXPECT_EQ(rec.Left, 5);
  EXPECT_EQ(rec.Top, 2.5f);
  EXPECT_EQ(rec.Right, 20.5f);
  EXPECT_EQ(rec.Bottom, 12.5f);
  // The area starts at the clip's corner and measures 30 - 5 = 25 by 20 - 4 = 16. The stride stays
  // that of the whole surface, 40 pixels x 4 bytes = 160, since the rows are still that far apart.
  EXPECT_EQ(rec.Pixels, s.PixelPtr(5, 4));
  EXPECT_EQ(rec.Width, 25);
  EXPECT_EQ(rec.Height, 16);
  EXPECT_EQ(rec.Stride, 160);
  EXPECT_EQ((TTextRect{10, 8, 25.5f, 18}), r) << "drawing leaves the rectangle alone";
}

TEST_F(QuickFont, measuring_returns_the_extent_in_drawing_coordinates) {
  TDIB s(40, 30, 32, true);
  s.SetClipRect({5, 4, 30, 20}, 0);
  TQuickFont f;
  f.SetYOffset(2);
  TFakeCache::Font.ExtentWidth = 7, TFakeCache::Font.ExtentHeight = 3;
  TTextRect r{10, 8, 25, 18};
  f.DrawText(s, u"Hi", 256, 0, QTF_MeasureInk, r);
  // The record's top is 8 - 4 - 2 = 2 and the fake returns 2 to 5. Adding back the clip's 4 and
  // the offset 2 gives 8 to 11; horizontally 5 to 12 plus 5 gives 10 to 17.
  EXPECT_EQ((TTextRect{10, 8, 17, 11}), r);
  EXPECT_EQ(TFakeCache::Font.Last.Pixels, nullptr) << "measuring hands no pixels";
  // The box mode counts from the clip's top: the vertical offset stays applied.
  r = {10, 8, 25, 18};
  f.DrawText(s, u"Hi", 256, 0, QTF_MeasureBox, r);
  // Only the clip's 4 is added back here: 2 + 4 = 6 and 5 + 4 = 9.
  EXPECT_EQ((TTextRect{10, 6, 17, 9}), r);
  r = {10, 8, 25, 18};
  // Empty text resets the rectangle to zeros instead of leaving the caller's values in it.
  f.DrawText(s, u"", 256, 0, QTF_MeasureBox, r);
  EXPECT_EQ(TTextRect{}, r);
}

TEST_F(QuickFont, clip_to_rect_narrows_the_area_and_nothing_left_draws_nothing) {
  TDIB s(40, 30, 32, true);
  s.SetClipRect({5, 4, 30, 20}, 0);
  TQuickFont f;
  TTextRect r{10.4f, 1, 35, 9.6f};
  f.DrawText(s, u"Hi", 256, 0, QTF_ClipToRect, r);
  const fc::FontTextRecord& rec = TFakeCache::Font.Last;
  // The rectangle is widened to whole pixels, 10 to 35 by 1 to 10, and then cut by the clip to 10
  // to 30 by 4 to 10, hence 20 by 6.
  EXPECT_EQ(rec.Pixels, s.PixelPtr(10, 4));
  EXPECT_EQ(rec.Width, 20);
  EXPECT_EQ(rec.Height, 6);
  EXPECT_EQ((TRect{5, 4, 30, 20}), s.GetClipRect()) << "the surface's clip is as before";
  const int layouts = TFakeCache::Font.Layouts;
  // Begins at x = 31, past the clip's right edge at 30, so the intersection is empty.
  TTextRect outside{31, 0, 39, 30};
  f.DrawText(s, u"Hi", 256, 0, QTF_ClipToRect, outside);
  outside = {31, 0, 39, 30};
  // With nothing left, measuring answers with a zero rectangle and does not ask the font for a
  // layout.
  f.DrawText(s, u"Hi", 256, 0, QTF_ClipToRect | QTF_MeasureBox, outside);
  EXPECT_EQ(TFakeCache::Font.Layouts, layouts);
  EXPECT_EQ(TTextRect{}, outside);
}

TEST_F(QuickFont, draw_text_at_extends_the_free_sides_far_away) {
  // 2^20 is far beyond any test surface, yet small enough that a float holds 2^20 + 20 exactly, so
  // the comparisons below can be exact.
  constexpr float kFar = float(1 << 20);
  struct {
    // The point fixes one edge and the flags choose which: 0 keeps left and top, 1 keeps the right
    // edge, 16 keeps the bottom. With 2, and with 24 vertically, the area extends equally to both
    // sides, which leaves the point in its middle.
    uint32_t Flags;
    float Left, Top, Right, Bottom;
  } cases[] = {
      {0, 10, 20, 10 + kFar, 20 + kFar},        {1, 10 - kFar, 20, 10, 20 + kFar},
      {2, 10 - kFar, 20, 10 + kFar, 20 + kFar}, {8, 10, 20, 10 + kFar, 20 + kFar},
      {16, 10, 20 - kFar, 10 + kFar, 20},       {24 | 2, 10 - kFar, 20 - kFar, 10 + kFar, 20 + kFar},
      {16 | 1, 10 - kFar, 20 - kFar, 10, 20},
  };
  TDIB s(64, 64, 32, true);
  TQuickFont f;
  for (auto c : cases) {
    // The last two arguments are the top and then the left: 20, 10 arrives as Top 20 and Left 10.
    f.DrawTextAt(s, u"x", 256, 0, c.Flags, 20, 10);
    const fc::FontTextRecord& rec = TFakeCache::Font.Last;
    EXPECT_EQ(rec.Left, c.Left) << c.Flags;
    EXPECT_EQ(rec.Top, c.Top) << c.Flags;
    EXPECT_EQ(rec.Right, c.Right) << c.Flags;
    EXPECT_EQ(rec.Bottom, c.Bottom) << c.Flags;
  }
}

TEST_F(QuickFont, integer_measures_round_halves_up) {
  TQuickFont f;
  // 10.5 becomes 11 and 11.5 becomes 12. Rounding halves to even would give 10 for the first, so
  // that row tells the two rules apart.
  struct {
    float W, H;
    int IntW, IntH;
  } cases[] = {{10.5f, 11.4f, 11, 11}, {10.49f, 11.5f, 10, 12}, {0, 0, 0, 0}};
  for (auto c : cases) {
    TFakeCache::Font.ExtentWidth = c.W, TFakeCache::Font.ExtentHeight = c.H;
    const TTextSize m = f.MeasureText(u"abc", 0);
    EXPECT_EQ(m.Width, c.W);
    const TTextSizeInt i = f.MeasureTextInt(u"abc", 0);
    EXPECT_EQ(i.Width, c.IntW) << c.W;
    EXPECT_EQ(i.Height, c.IntH) << c.H;
  }
  // Without a measuring flag the box mode is filled in; the ink mode, when asked for, is kept.
  EXPECT_EQ(TFakeCache::Font.Last.Flags & QTF_MeasureMask, uint32_t(QTF_MeasureBox));
  f.MeasureText(u"abc", QTF_MeasureInk);
  EXPECT_EQ(TFakeCache::Font.Last.Flags & QTF_MeasureMask, uint32_t(QTF_MeasureInk));
}

TEST(SystemFontTable, registry_values_become_faces_with_style_flags) {
  // An entry needs both the TrueType or OpenType mark and a fitting file extension: "Marked" fails
  // on .fon, "Unmarked" on the missing mark, "NoExtension" on its file. An ampersand splits one
  // entry into two faces that share a file, and style words at the end of the name become flags.
  const std::vector<std::pair<std::u16string, std::u16string>> values = {
      {u"Arial (TrueType)", u"arial.ttf"},
      {u"Arial Bold Italic (TrueType)", u"ARIALBI.TTF"},
      {u"Cambria & Cambria Math (TrueType)", u"cambria.ttc"},
      {u"Courier 10,12,15", u"coure.fon"},
      {u"Gothic (OpenType)", u"C:\\Fonts\\gothic.otf"},
      {u"Marked (TrueType)", u"marked.fon"},
      {u"Unmarked", u"unmarked.ttf"},
      {u"Fancy Strikeout Underline (TrueType)", u"fancy.ttf"},
      {u"NoExtension (TrueType)", u"noext"},
  };
  const std::vector<TSystemFont> expected = {
      {u"Arial", u"arial.ttf", 0},
      {u"Arial", u"ARIALBI.TTF", FS_Bold | FS_Italic},
      {u"Cambria", u"cambria.ttc", 0},
      {u"Cambria Math", u"cambria.ttc", 0},
      {u"Gothic", u"C:\\Fonts\\gothic.otf", 0},
      {u"Fancy", u"fancy.ttf", FS_Underline | FS_Strikeout},
  };
  EXPECT_EQ(ParseSystemFontTable(values), expected);
}

TEST(SystemFontTable, string_values_of_a_key_are_enumerated_with_their_names) {
  const std::u16string key = u"Software\\ZelkoTests\\FontValues";
  p::RegWriteString(p::RegRoot::CurrentUser, key, u"Alpha Bold (TrueType)", u"alphabd.ttf");
  p::RegWriteString(p::RegRoot::CurrentUser, key, u"Beta (OpenType)", u"beta.otf");
  // A value of another type and, below it, a value in a subkey: neither may appear in the result.
  p::RegWriteDword(p::RegRoot::CurrentUser, key, u"Count", 2);
  p::RegWriteString(p::RegRoot::CurrentUser, key + u"\\Sub", u"Gamma (TrueType)", u"gamma.ttf");
  auto values = p::RegReadStringValues(p::RegRoot::CurrentUser, key);
  // Sorted so that the test does not depend on the order in which the registry lists values.
  std::sort(values.begin(), values.end());
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {{u"Alpha Bold (TrueType)", u"alphabd.ttf"},
                                                                           {u"Beta (OpenType)", u"beta.otf"}};
  EXPECT_EQ(values, expected);
  EXPECT_TRUE(p::RegReadStringValues(p::RegRoot::CurrentUser, u"Software\\ZelkoTests\\NoSuchKey").empty());
  // Registry values can outlast the process, so the test removes what it wrote.
  for (const char16_t* name : {u"Alpha Bold (TrueType)", u"Beta (OpenType)", u"Count"})
    p::RegRemoveValue(p::RegRoot::CurrentUser, key, name);
  p::RegRemoveValue(p::RegRoot::CurrentUser, key + u"\\Sub", u"Gamma (TrueType)");
}

#ifndef _WIN32
TEST(SystemFontTable, is_read_from_the_machine_font_key_once) {
  p::RegWriteString(p::RegRoot::LocalMachine, kSystemFontsKey, u"Zed Italic (TrueType)", u"zedi.ttf");
  // This test has no fixture, and an earlier one may already have built the table, so it is
  // dropped before the new value is read.
  ResetSystemFontTable();
  const std::vector<TSystemFont> expected = {{u"Zed", u"zedi.ttf", FS_Italic}};
  EXPECT_EQ(SystemFontTable(), expected);
  // Removing the value while the table stays the same proves that the second call did not read the
  // key again.
  p::RegRemoveValue(p::RegRoot::LocalMachine, kSystemFontsKey, u"Zed Italic (TrueType)");
  EXPECT_EQ(SystemFontTable(), expected) << "built once";
  ResetSystemFontTable();
  EXPECT_TRUE(SystemFontTable().empty());
}
#else
TEST(SystemFontTable, wine_lists_true_type_fonts) {
  ResetSystemFontTable();
  EXPECT_FALSE(SystemFontTable().empty());
  ResetSystemFontTable();
}
#endif

TEST_F(QuickFont, names_resolve_through_the_system_table_then_the_folders) {
  // For Beta, the bold face with one style beats the bold italic one with two, although it is
  // listed later. Gamma takes the underlined face, because underline does not count against it.
  SetSystemFontTable({
      {u"Alpha", u"alphabd.ttf", FS_Bold},
      {u"Alpha", u"alpha.ttf", 0},
      {u"Beta", u"betabi.ttf", FS_Bold | FS_Italic},
      {u"Beta", u"betab.ttf", FS_Bold},
      {u"Gamma", u"gammabi.ttf", FS_Bold | FS_Italic},
      {u"Gamma", u"gammau.ttf", FS_Underline},
  });
  Touch(ArtworkFolder() + u"betab.ttf");
  Touch(System + u"delta.otf");
  Touch(ArtworkFolder() + u"delta.otf");
  struct {
    const char16_t* Name;
    std::u16string File;
  } cases[] = {
      {u"Alpha", System + u"alpha.ttf"},  // plain face first; missing: the first folder's path
      {u"alpha", System + u"alpha.ttf"},
      {u"Beta", ArtworkFolder() + u"betab.ttf"},  // fewest of bold and italic; found in the second folder
      {u"Gamma", System + u"gammau.ttf"},
      {u"delta.otf", System + u"delta.otf"},  // exists in the first folder: kept
      {u"epsilon", System + u"epsilon.ttf"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveFontFile(c.Name), c.File) << Utf16ToUtf8(c.Name);
  // Lies in neither font folder, so a path that already exists has to be used as given. The second
  // lookup shows that .ttf is also tried for a path without an extension.
  const std::u16string elsewhere = Shared + u"own.ttf";
  Touch(elsewhere);
  EXPECT_EQ(ResolveFontFile(elsewhere), elsewhere);
  EXPECT_EQ(ResolveFontFile(Shared + u"own"), elsewhere);
  TQuickFont f;
  f.SetName(u"Beta");
  EXPECT_EQ(f.FileName(), ArtworkFolder() + u"betab.ttf");
}

TEST_F(QuickFont, default_folders_are_the_system_one_then_the_shared_artwork_fonts) {
  const std::vector<std::u16string> expected = {System, ArtworkFolder()};
  EXPECT_EQ(DefaultFontFolders(Shared), expected);
  // An empty system folder is left out of the list instead of adding an empty path to it.
  p::OverrideSystemFontsFolder(u"");
  EXPECT_EQ(DefaultFontFolders(Shared), std::vector<std::u16string>{ArtworkFolder()});
#ifdef _WIN32
  p::OverrideSystemFontsFolder(std::nullopt);
  const std::u16string windows = p::SystemFontsFolder();
  // The suffix checked next is 7 characters long, so a longer path has something in front of it.
  EXPECT_GT(windows.size(), 7u);
  EXPECT_EQ(windows.substr(windows.size() - 7), u"\\Fonts\\");
#endif
}

// Two levels above the folder of the test executable, so the tests using it depend on the build
// tree's layout.
std::u16string StageFolder() {
  return p::FolderOf(p::ExecutablePath()) + u".." + Sep() + u".." + Sep() + u"stage" + Sep();
}

TEST_F(QuickFont, missing_library_is_reported_once_and_draws_nothing) {
  ResetFontCacheLibraryForTesting();
  const std::vector<std::u16string> none = {TestFolder("qfont_nowhere") + p::LibraryFileName(kFontCacheLibraryName)};
  EXPECT_FALSE(LoadFontCacheLibrary(none));
  EXPECT_FALSE(LoadFontCacheLibrary(none));
  // Unloading does not make the message due again: three failed loads give one message. Only the
  // reset further down does, which is why the count then reaches 2.
  UnloadFontCacheLibrary();
  EXPECT_FALSE(LoadFontCacheLibrary(none));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"Failed to load RizazAdivAzore|RizazAdivAzore DLL not found!");
  TDIB s(32, 16, 32, true);
  TQuickFont f;
  f.DrawTextAt(s, u"Hello", 256, 0xFFFFFF, 0, 0, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(s.Pixel32(x, y), 0u);
  EXPECT_EQ(f.MeasureText(u"Hello", 0).Width, 0);
  // Without a font the metric is 0, and the odd step turns that into a line height of 1, not 0.
  EXPECT_EQ(f.LineHeight(1), 1);
  // A file of that name without the font cache's exports does not count either.
  ResetFontCacheLibraryForTesting();
  EXPECT_FALSE(LoadFontCacheLibrary({StageFolder() + p::LibraryFileName(u"dsp_ippv2")}));
  EXPECT_EQ(Messages.size(), 2u);
}

// The staged library, started like the plug-in starts it.
class StagedFonts : public QuickFont {
 protected:
  void SetUp() override {
    // The base SetUp installs the fakes and the lines after it take them out again, so that the
    // message hook and its clean-up are kept. The exports, folder override and font table have to
    // be reset before InitFonts, or it would work with the test's values.
    QuickFont::SetUp();
    ResetFontCacheLibraryForTesting();
    FreePresets();
    p::OverrideSystemFontsFolder(std::nullopt);
    ResetSystemFontTable();
    InitFonts({StageFolder() + p::LibraryFileName(kFontCacheLibraryName)}, StageFolder());
  }
  void TearDown() override {
    // Shuts the fonts down before the base class clears the shared state.
    FinalizeFonts();
    QuickFont::TearDown();
  }
};

// Bounding box of the pixels that are not 0, in drawing coordinates; empty when none.
TRect Touched(const TDIB& s) {
  // Starts inverted, so the first pixel found sets all four sides: a single pixel at x = 3 gives
  // Left 3 and Right 4, the right side being exclusive. If none is found, Right is still below
  // Left and the result is empty. The scan covers the surface only when its origin is at zero.
  TRect b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel32(x, y) != 0)
        b = {std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x + 1), std::max(b.Bottom, y + 1)};
  return b.Right < b.Left ? TRect{} : b;
}

TEST_F(StagedFonts, presets_find_open_sans_in_the_staged_artwork_folder) {
  ASSERT_TRUE(Messages.empty()) << "the staged library loads";
  EXPECT_FALSE(FontCacheLibraryPath().empty());
  const TQuickFont* normal = FindPreset(u"P_Normal");
  ASSERT_NE(normal, nullptr);
  // Neither the build machine nor Wine has Segoe UI.
  EXPECT_EQ(p::FileNameOf(normal->FileName()), u"OpenSans-Regular.ttf");
  EXPECT_TRUE(p::FileExists(normal->FileName()));
  EXPECT_TRUE(p::FileExists(FindPreset(u"P_DigitWheel")->FileName()));
  TQuickFont f;
  f.SetName(u"P_Normal");
  const float m = f.FontHeightMetric();
  EXPECT_GT(m, 11);
  EXPECT_LT(m, 20);
  // The same rule as with the fake, at factor 1 but with the real metric: rounded metric plus an
  // odd step towards 2.5 times that metric.
  EXPECT_EQ(f.LineHeight(1), int(std::lrint(m)) + ((int(std::lrint(m * 2.5)) - int(std::lrint(m))) | 1));
}

TEST_F(StagedFonts, real_text_lands_inside_the_clip_and_the_measured_box) {
  TDIB s(120, 60, 32, true);
  s.MoveOrigin(4, 2, 0);
  const TRect clip{10, 5, 70, 40};
  s.SetClipRect(clip, 0);
  TQuickFont f;
  f.SetName(u"P_Large");
  // Passed in as the layout area and overwritten with the ink extent, so drawing needs a fresh
  // copy of the same area.
  TTextRect measured{20, 10, 200, 50};
  f.DrawText(s, u"Hello, World", 256, 0xFFFFFF, QTF_MeasureInk, measured);
  EXPECT_GT(measured.Right - measured.Left, 40);
  TTextRect rect{20, 10, 200, 50};
  f.DrawText(s, u"Hello, World", 256, 0xFFFFFF, 0, rect);
  // Takes the origin back to zero, so that Touched sees the whole surface and would also notice
  // pixels outside the clip.
  s.MoveOrigin(-4, -2, 0);
  const TRect drawn = Touched(s);
  ASSERT_FALSE(drawn.IsEmpty());
  // Back to drawing coordinates.
  const TRect d{drawn.Left - 4, drawn.Top - 2, drawn.Right - 4, drawn.Bottom - 2};
  EXPECT_GE(d.Left, clip.Left);
  EXPECT_GE(d.Top, clip.Top);
  EXPECT_LE(d.Right, clip.Right);
  EXPECT_LE(d.Bottom, clip.Bottom);
  // The measured sides can be fractions while pixels are whole, so the box is rounded outwards
  // before comparing.
  EXPECT_GE(d.Left, std::floor(measured.Left));
  EXPECT_GE(d.Top, std::floor(measured.Top));
  EXPECT_LE(d.Right, std::ceil(measured.Right));
  EXPECT_LE(d.Bottom, std::ceil(measured.Bottom));
  EXPECT_EQ(d.Right, clip.Right) << "the text is cut at the clip";
}

TEST_F(StagedFonts, a_face_the_system_lacks_still_draws_with_the_default_face) {
  TDIB s(80, 30, 32, true);
  TQuickFont f;
  f.SetName(u"Arial");  // the labels' face; absent under Wine and here
  f.SetHeight(14);
  const auto& table = SystemFontTable();
  // A machine that does have Arial may resolve it to another file, so the path is checked only
  // when the table lacks the face. The drawing below has to work either way.
  const bool listed =
      std::any_of(table.begin(), table.end(), [](const TSystemFont& font) { return font.Face == u"Arial"; });
  if (!listed) {
    EXPECT_EQ(f.FileName(), FontFolders().front() + u"Arial.ttf") << "the last path tried";
  }
  f.DrawTextAt(s, u"Filter", 256, 0x00FFFFFF, 0, 4, 2);
  EXPECT_FALSE(Touched(s).IsEmpty());
  const TTextSizeInt m = f.MeasureTextInt(u"Filter", 0);
  EXPECT_GT(m.Width, 20);
  EXPECT_GT(m.Height, 10);
}

// The crisp page's way of placing a line: its baseline one ascent below the rectangle's top,
// and there the capitals' top fills one pixel row with nothing above it.
TEST_F(StagedFonts, lines_sit_on_a_baseline_placed_through_the_ascent) {
  TQuickFont f;
  f.SetName(u"OpenSans-Regular");
  // Indexes just outside the range at both ends give 0 instead of reading past the metrics.
  EXPECT_EQ(f.FontMetric(-1), 0);
  EXPECT_EQ(f.FontMetric(fontcache::FM_Count), 0);
  for (float height : {9.0f, 11.0f, 13.0f}) {
    f.SetHeight(height);
    EXPECT_EQ(f.FontMetric(fontcache::FM_LineHeight), f.FontHeightMetric());
    const float ascent = f.FontMetric(fontcache::FM_Ascent), cap = f.FontMetric(fontcache::FM_CapHeight);
    ASSERT_GT(cap, 0);
    ASSERT_GT(ascent, cap);
    TDIB s(120, 40, 32, true);
    // The top is chosen so that top plus ascent is exactly 28, a whole pixel row, even when the
    // ascent is a fraction.
    TTextRect r{8, 28 - ascent, 120, 40};
    f.DrawText(s, u"TEE", 256, 0xFFFFFF, 0, r);
    const TRect ink = Touched(s);
    // Bottom is exclusive, so the last inked row is 27 and the letters stand directly on the
    // baseline.
    EXPECT_EQ(ink.Bottom, 28) << height;
    // The capital height is rounded to whole rows: 7.9, for example, would put the top at 28 - 8 =
    // 20.
    EXPECT_EQ(ink.Top, 28 - std::lround(cap)) << height;
    int strongest = 0;
    // Takes the highest top byte of the pixels in the first inked row. 204 is four fifths of 255,
    // so an edge smeared thinly over two rows fails.
    for (int x = 0; x < s.Width(); ++x) strongest = std::max<int>(strongest, s.Pixel32(x, ink.Top) >> 24);
    EXPECT_GE(strongest, 204) << height;
  }
}

}  // namespace
}  // namespace zelko::graphics
