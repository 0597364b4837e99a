/*
 * Runs the filter plug-in against a fake host and checks its editor form: layout, the flow of
 * values, the popup menu, translated texts and scaling. A user change goes from a control to the
 * host, then into the stored parameter, the hint and the gauge; a change from the plug-in's side
 * moves knob and gauge but sends no notification. The fake host records its calls in order, so
 * tests clear that list just before the step they examine. The menu module, the menu colours and
 * the main metrics outlive a single form. Tests that change them therefore free the module or set
 * the density back to 96 for those that follow.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/os/modules.h"
#include "base/text.h"
#include "controls/quick_canvas.h"
#include "controls/quick_label.h"
#include "controls/value_model.h"
#include "controls/vector_knob.h"
#include "controls/vector_slider.h"
#include "filter/editor/synth_editor_form.h"
#include "filter/filter_plugin.h"
#include "graphics/font_cache_library.h"
#include "graphics/font_presets.h"
#include "menus/menu_look.h"
#include "platform/com_stream.h"
#include "plugin/startup.h"
#include "services/display_metrics.h"
#include "support/fake_host.h"

namespace zelko {
namespace {

using editor::TSynthEditorForm;

// Host stands before Plug because the plug-in is built with the host's object, and members are
// destroyed in reverse order, so the host outlives it.
struct EditorForm : testing::Test {
  test::FakeHost Host;
  TTestPlug Plug{Host.Object(), 1};
  TSynthEditorForm& Form() { return *static_cast<TSynthEditorForm*>(Plug.EditorForm.get()); }
  controls::TCustomSelector& Child(const std::u16string& name) {
    auto* c = dynamic_cast<controls::TCustomSelector*>(Form().FindComponent(name));
    EXPECT_NE(c, nullptr);
    return *c;
  }
  // Requests other than the parameter menu's are left out, so a test can name the first entries by
  // position even if the plug-in asks the host for something in between.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const auto& c : Host.Calls)
      if (c.What != "request" || c.Id == HR_ParamMenuEntry) out.push_back(c.What);
    return out;
  }
  // Returns copies, so the result stays usable after Host.Calls is cleared.
  std::vector<test::Call> Notifies() const {
    std::vector<test::Call> out;
    for (const auto& c : Host.Calls)
      if (c.What == "notify") out.push_back(c);
    return out;
  }
};

TEST_F(EditorForm, children_of_the_panel_in_table_order_with_their_places_and_tags) {
  struct Row {
    const char16_t* Name;
    int Tag, Left, Top, Width, Height;
  };
  // The rows stand in child order, which the loop below checks by position. Wheels and the X2
  // switch carry their parameter number as the tag. Gauges carry a negative tag that leads to slot
  // 5 - tag of the form's Controls: -1 is slot 6 and -5 is slot 10. CenterSelector has the tag -1
  // too, yet slot 6 holds the cutoff gauge.
  const Row rows[] = {
      {u"CutoffFreqBevel", 0, 5, 5, 160, 45},
      {u"ResoBevel", 0, 170, 5, 160, 45},
      {u"X2Bevel", 0, 335, 55, 77, 45},
      {u"HighPassBevel", 0, 170, 55, 160, 45},
      {u"BandPassBevel", 0, 5, 55, 160, 45},
      {u"LowPassBevel", 0, 335, 5, 160, 45},
      {u"ResoWheel", 1, 172, 8, 46, 40},
      {u"ResoLabel", 1, 224, 5, 106, 16},
      {u"ResoValueSlider", -2, 221, 34, 108, 14},
      {u"HighPassWheel", 4, 172, 58, 46, 40},
      {u"HighPassLabel", 1, 224, 55, 106, 16},
      {u"HighPassValueSlider", -5, 221, 84, 108, 14},
      {u"CutoffFreqWheel", 0, 7, 8, 46, 40},
      {u"CutoffFreqLabel", 1, 59, 5, 106, 16},
      {u"CutoffFreqValueSlider", -1, 56, 34, 108, 14},
      {u"BandPassWheel", 3, 7, 58, 46, 40},
      {u"BandPassLabel", 1, 59, 55, 106, 16},
      {u"BandPassValueSlider", -4, 56, 84, 108, 14},
      {u"LowPassWheel", 2, 337, 8, 46, 40},
      {u"LowPassLabel", 1, 389, 5, 106, 16},
      {u"LowPassValueSlider", -3, 386, 34, 108, 14},
      {u"X2Label", 1, 352, 55, 60, 16},
      {u"X2CheckBox", 5, 339, 73, 41, 26},
      {u"CenterBevel", 0, 417, 55, 77, 45},
      {u"CenterLabel", 1, 434, 55, 60, 16},
      {u"CenterSelector", -1, 421, 73, 41, 26},
  };
  vcl::TWinControl& panel = *Form().SynthPanel;
  EXPECT_EQ(panel.Width(), 500);
  EXPECT_EQ(panel.Height(), 105);
  // This has to be an ASSERT: with more children than rows the loop would read past the table.
  ASSERT_EQ(panel.ControlCount(), static_cast<int>(std::size(rows)));
  for (int i = 0; i < panel.ControlCount(); ++i) {
    const Row& r = rows[i];
    vcl::TControl* c = panel.Controls(i);
    // Names the control in each failure message; narrowing character by character is enough
    // because the names are plain ASCII.
    SCOPED_TRACE(std::string(c->Name().begin(), c->Name().end()));
    EXPECT_EQ(c->Name(), r.Name);
    EXPECT_EQ(c->Tag, r.Tag);
    EXPECT_EQ(c->Left(), r.Left);
    EXPECT_EQ(c->Top(), r.Top);
    EXPECT_EQ(c->Width(), r.Width);
    EXPECT_EQ(c->Height(), r.Height);
  }
}

TEST_F(EditorForm, controls_are_collected_by_tag_gauges_disabled_and_ranges_match_the_parameters) {
  // Slots 0 to 5 hold the controls the user moves, in parameter order, and slots 6 to 10 the
  // gauges of parameters 0 to 4. The X2 switch has no gauge.
  const char16_t* expected[editor::kEditorControlCount] = {
      u"CutoffFreqWheel",    u"ResoWheel",           u"LowPassWheel",          u"BandPassWheel",
      u"HighPassWheel",      u"X2CheckBox",          u"CutoffFreqValueSlider", u"ResoValueSlider",
      u"LowPassValueSlider", u"BandPassValueSlider", u"HighPassValueSlider"};
  for (int i = 0; i < editor::kEditorControlCount; ++i) {
    ASSERT_NE(Form().Controls[i], nullptr) << i;
    EXPECT_EQ(Form().Controls[i]->Name(), expected[i]) << i;
    // Gauges only display a value, so they are disabled and take no user input.
    EXPECT_EQ(Form().Controls[i]->Enabled(), i < 6) << i;
  }
  for (int i = 0; i < kNumParams; ++i) {
    EXPECT_EQ(Form().Controls[i]->Min(), Plug.Spec(i).Min) << i;
    EXPECT_EQ(Form().Controls[i]->Max(), Plug.Spec(i).Max) << i;
    EXPECT_EQ(Form().Controls[i]->DefaultValue(), Plug.Spec(i).Initial) << i;
    // The form must start from the stored values, otherwise the first touch of a knob would make
    // the sound jump.
    EXPECT_EQ(Plug.ParamValues[i], Form().Controls[i]->Value()) << i;
  }
  // The gauges show their parameter from the start.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Form().Controls[6 + i]->Value(), Plug.ParamValues[i]) << i;
  // CENTER is not one of the numbered parameters, so the loops above do not reach it.
  EXPECT_EQ(Form().CenterSelector->Value(), 1);
}

TEST_F(EditorForm, a_user_change_tells_the_host_first_then_stores_hints_and_moves_the_gauge) {
  // Building the plug-in already made calls to the host; without clearing them the positions
  // checked below would be wrong.
  Host.Calls.clear();
  Form().Controls[0]->ChangeValue(300, true);
  const auto notes = Notifies();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].Index, 0);
  EXPECT_EQ(notes[0].Value, 300);
  const auto kinds = Kinds();
  // Further calls may follow the first two; only the order of notification and hint is fixed here.
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], "notify");
  EXPECT_EQ(kinds[1], "hint");
  EXPECT_EQ(Plug.ParamValues[0], 300);
  EXPECT_EQ(Form().Controls[6]->Value(), 300);
}

// This is the path for changes that come from the host. Notifying the host again would send its
// own change back to it.
TEST_F(EditorForm, the_plug_in_moves_knob_and_gauge_without_telling_anyone) {
  Host.Calls.clear();
  Plug.ApplyParam(2, 100, PF_Store | PF_MoveControl);
  Plug.ApplyParam(5, 1, PF_Store | PF_MoveControl);
  EXPECT_EQ(Form().Controls[2]->Value(), 100);
  // Parameter 2 has its gauge in slot 6 + 2 = 8.
  EXPECT_EQ(Form().Controls[8]->Value(), 100);
  EXPECT_EQ(Form().Controls[5]->Value(), 1);
  EXPECT_TRUE(Notifies().empty());
}

// A project loaded by the host puts every control where the state says, CENTER too, and
// tells the host nothing back.
TEST_F(EditorForm, a_state_restore_moves_knobs_gauges_and_switches) {
  std::vector<uint8_t> block;
  // Writes the lowest byte first: 900 is 0x384 and becomes 84 03 00 00. The cast to unsigned keeps
  // the shift well defined for negative values too.
  auto put = [&](int32_t v) {
    for (int k = 0; k < 4; ++k) block.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  };
  // Both passes use the same form, so the second starts from what the first left. CENTER begins
  // switched on, so each pass really changes it.
  for (const bool center : {false, true}) {
    SCOPED_TRACE(center ? "CENTER on" : "CENTER off");
    // X2 gets the opposite of CENTER, so a mix-up of the two would show.
    const int32_t values[6] = {100, 900, 3, 40, 500, center ? 0 : 1};
    block.clear();
    // The block is a leading 2, six 32-bit values and one byte for CENTER, 4 + 24 + 1 = 29 bytes
    // in all.
    put(2);
    for (int32_t v : values) put(v);
    block.push_back(center ? 1 : 0);
    Host.Calls.clear();
    IStreamShape* stream = platform::CreateMemoryStream(block);
    // With false the plug-in reads its state from the stream.
    Plug.TransferState(stream, false);
    // Gives up the reference that came with creating the stream.
    stream->Ops->Release(stream);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Form().Controls[i]->Value(), values[i]) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Form().Controls[6 + i]->Value(), values[i]) << "gauge " << i;
    EXPECT_EQ(Form().CenterSelector->Value(), center ? 1 : 0);
    EXPECT_EQ(Plug.Center.load(), center);
    EXPECT_TRUE(Notifies().empty());
  }
}

TEST_F(EditorForm, center_switch_sets_the_plug_in_without_the_host) {
  Host.Calls.clear();
  // The switch starts at 1, so going to 0 first makes both steps real changes.
  Form().CenterSelector->ChangeValue(0, true);
  EXPECT_FALSE(Plug.Center.load());
  Form().CenterSelector->ChangeValue(1, true);
  EXPECT_TRUE(Plug.Center.load());
  EXPECT_TRUE(Notifies().empty());
}

TEST_F(EditorForm, reset_returns_a_control_to_its_default_as_a_user_change) {
  editor::TSynthResModule* module = editor::SynthResModule();
  // The fixture's form has already made the module, so it can be used here without creating it.
  ASSERT_NE(module, nullptr);
  // The two items are "&Reset" and the separator; entries from the host are added behind them.
  EXPECT_EQ(module->WheelMenu->Items()->Count(), 2);
  EXPECT_EQ(module->ResetMenu->Caption, u"&Reset");

  controls::TCustomSelector& reso = Child(u"ResoWheel");
  // Moves the knob away from its default of 205, so that the reset has something to change.
  reso.ChangeValue(600, true);
  Host.Calls.clear();
  // Tells the menu which control it acts for. This stands in for a right click, so no popup has to
  // open.
  module->WheelMenu->SetPopupComponent(&reso);
  module->ResetMenu->Click();
  EXPECT_EQ(reso.Value(), 205);
  EXPECT_EQ(Plug.ParamValues[1], 205);
  ASSERT_EQ(Notifies().size(), 1u);
  EXPECT_EQ(Notifies()[0].Index, 1);
  EXPECT_EQ(Notifies()[0].Value, 205);

  // Already at the default: nothing to tell.
  Host.Calls.clear();
  module->ResetMenu->Click();
  EXPECT_TRUE(Notifies().empty());

  // CENTER resets through the same menu item, back to 1, but the host still hears nothing because
  // it has no parameter for it.
  Form().CenterSelector->ChangeValue(0, true);
  Host.Calls.clear();
  module->WheelMenu->SetPopupComponent(Form().CenterSelector);
  module->ResetMenu->Click();
  EXPECT_EQ(Form().CenterSelector->Value(), 1);
  EXPECT_TRUE(Plug.Center.load());
  EXPECT_TRUE(Notifies().empty());
}

TEST_F(EditorForm, center_menu_asks_the_host_for_index_minus_1_and_sends_the_choice_there) {
  Host.ParamMenu = {{"Link", 0}, {"Automate", 2}};
  editor::TSynthResModule* module = editor::SynthResModule();
  module->WheelMenu->SetPopupComponent(Form().CenterSelector);
  Host.Calls.clear();
  // Calls the popup handler directly; it asks the host for its entries and adds them to the menu.
  module->WheelMenuPopup(module->WheelMenu);
  const auto asks = Host.Requests(HR_ParamMenuEntry);
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(asks.empty());
  // The index is the tag of CenterSelector, -1, where a wheel would give its parameter number.
  for (const auto& a : asks) EXPECT_EQ(a.Index, -1);
  vcl::TMenuItem* root = module->WheelMenu->Items();
  // Two items of the menu's own and the two of the host, which therefore stand at 2 and 3.
  ASSERT_EQ(root->Count(), 4);
  EXPECT_FALSE(root->Items(1)->Visible);  // hidden, with the host's entries as without them
  Host.Calls.clear();
  root->Items(3)->Click();
  // The choice reaches the host as a request with the id 0, carrying the control's index and the
  // tag of the clicked item.
  const auto sent = Host.Requests(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Index, -1);
  EXPECT_EQ(sent[0].Value, root->Items(3)->Tag);

  // A host without entries for it leaves "&Reset" alone, the separator hidden.
  Host.ParamMenu.clear();
  module->WheelMenu->SetPopupComponent(&Child(u"ResoWheel"));
  module->WheelMenuPopup(module->WheelMenu);
  // The entries of the previous popup must be gone, or they would pile up with each opening.
  ASSERT_EQ(root->Count(), 2);
  EXPECT_FALSE(root->Items(1)->Visible);
  // The root item keeps the index of the control the menu was opened for, here the tag 1 of
  // ResoWheel.
  EXPECT_EQ(root->Tag, 1);
}

}  // namespace
}  // namespace zelko

namespace zelko {
namespace {

// Every text an editor shows goes through the translation as the editor is made; the names the
// host and its hint bar show are the translated hints of the controls.
TEST(TranslatedEditor, labels_switch_captions_hints_caption_and_menu_are_translated_as_they_are_made) {
  editor::FreeSynthResModule();  // the next form makes the menu module again, translated
  {
    test::FakeHost host;
    // Keys are the whole original texts, codes and leading bar included. "Off" for the captions
    // and "off" for the hint bar are separate entries, as case counts. The text for "&Reset" is
    // split in two literals because the "c" after the escape would otherwise be read as another
    // hex digit.
    host.Translations = {{"CUTOFF FREQ", "GRENZFREQUENZ"},
                         {"CENTER", "MITTE"},
                         {"Off", "Aus"},
                         {"On", "Ein"},
                         {"|^b^aCutoff frequency", "|^b^aGrenzfrequenz"},
                         {"|^b^aX 2", "|^b^aX 2 (zweistufig)"},
                         {"|^aRemove DC offset", "|^aGleichanteil entfernen"},
                         {"SynthForm", "Filterfenster"},
                         {"&Reset",
                          "&Zur\xc3\xbc"
                          "cksetzen"},
                         {"off", "aus"}};
    // Has to run before the plug-in is built, since the form fetches its texts while it is being
    // made.
    RunStartupServices(host.Object(), 1);
    TTestPlug plug(host.Object(), 1);
    auto& form = *static_cast<TSynthEditorForm*>(plug.EditorForm.get());
    auto label = [&](const char16_t* name) {
      auto* l = dynamic_cast<controls::TQuickLabel*>(form.FindComponent(name));
      return l ? l->Caption() : u"<none>";
    };
    EXPECT_EQ(label(u"CutoffFreqLabel"), u"GRENZFREQUENZ");
    EXPECT_EQ(label(u"CenterLabel"), u"MITTE");
    EXPECT_EQ(label(u"ResoLabel"), u"RESONANCE");  // the translator does not know it
    for (controls::TSwitchSelector* s : {form.X2CheckBox, form.CenterSelector})
      EXPECT_EQ(s->Captions, (std::vector<std::u16string>{u"Aus", u"Ein"}));
    EXPECT_EQ(form.Controls[0]->Hint, u"|^b^aGrenzfrequenz");
    EXPECT_EQ(form.CenterSelector->Hint, u"|^aGleichanteil entfernen");
    EXPECT_EQ(form.Caption, u"Filterfenster");
    EXPECT_EQ(editor::SynthResModule()->ResetMenu->Caption, u"&Zur\u00fccksetzen");

    // The host's name keeps the codes; the hint bar shows the name without them.
    char name[64];
    // The host gets the translated hint without its leading bar.
    plug.QueryName(0, 0, 0, name);
    EXPECT_STREQ(name, "^b^aGrenzfrequenz");
    plug.QueryName(0, 1, 0, name);
    EXPECT_STREQ(name, "^b^aResonance");
    host.Calls.clear();
    // PF_Hint alone shows the text and stores nothing, so the zeros do not matter: the cutoff
    // still stands at its default 1024 and shows the full 19 marks.
    plug.ApplyParam(5, 0, PF_Hint);
    plug.ApplyParam(0, 0, PF_Hint);
    EXPECT_EQ(host.Hints(),
              (std::vector<std::string>{"X 2 (zweistufig): aus", "Grenzfrequenz: " + std::string(19, '|')}));
  }
  // Frees the translated menu once plug-in and host are gone, so that the next form builds its own
  // again.
  editor::FreeSynthResModule();
}

// The host gives no size for a name: a long translation is cut at a character's start, within
// 64 bytes with its zero.
TEST(TranslatedEditor, a_long_translated_name_is_cut_to_fit_the_hosts_buffer) {
  test::FakeHost host;
  std::string longName = "|^b^a";
  // 4 code bytes and 40 characters of two bytes make 84, well over the limit.
  for (int i = 0; i < 40; ++i) longName += "\xc3\xa4";  // two bytes each
  host.Translations = {{"|^b^aResonance", longName}};
  RunStartupServices(host.Object(), 1);
  TTestPlug plug(host.Object(), 1);
  char name[128];
  // The filler leaves no zero behind the name by chance, so the length measured below depends on
  // the one QueryName writes.
  std::memset(name, '#', sizeof name);
  plug.QueryName(0, 1, 0, name);
  const std::string got = name;
  EXPECT_EQ(got.size(), 62u);  // 4 code bytes and 29 whole characters; 63 would cut one
  EXPECT_EQ(got, longName.substr(1, 62));
}

TEST(EditorFormScaling, the_form_scales_by_the_main_density_over_96) {
  ApplyPPI(192, 192, 192, 192, 192);
  // A small desktop clips the scale for safety; the form follows whatever density results.
  const int ppi = MainMetrics->PPI;
  // At 96 scaled and unscaled sizes are equal and the checks below would prove nothing.
  ASSERT_GT(ppi, 96);
  {
    test::FakeHost host;
    TTestPlug plug(host.Object(), 1);
    auto& form = *static_cast<editor::TSynthEditorForm*>(plug.EditorForm.get());
    // Integer division drops the fraction, as the form's own result must: at 120 the height is 105
    // * 120 / 96 = 131.25, so 131.
    EXPECT_EQ(form.SynthPanel->Width(), 500 * ppi / 96);
    EXPECT_EQ(form.SynthPanel->Height(), 105 * ppi / 96);
    EXPECT_EQ(form.Controls[1]->Left(), 172 * ppi / 96);
    EXPECT_EQ(form.Controls[1]->Top(), 8 * ppi / 96);
  }
  // Reached only after the block has destroyed the form, so no living form sees the density change
  // back.
  ApplyPPI(96, 96, 96, 96, 96);
}

// The editor's menus take a faint blue-grey cast from the shared resource module, once, when
// the first editor form makes it.
TEST(EditorMenuModule, tints_the_shared_menu_appearance_once_when_it_is_made) {
  // A module left by an earlier test would keep the first form here from making one, and no tint
  // would happen.
  editor::FreeSynthResModule();
  menus::TQuickMenuProp& shared = menus::MenuProp();
  // Starts from fresh colours; a tint already applied would otherwise be part of both sides of the
  // comparison.
  menus::SetupAppearance(shared);
  menus::TQuickMenuProp expected(shared);
  menus::Tint(expected, 0x88837A);
  // Makes sure the tint changes something, as otherwise a form that never tints would pass too.
  ASSERT_NE(expected.BackColor, shared.BackColor);
  test::FakeHost host;
  {
    TTestPlug first(host.Object(), 1);
    ASSERT_NE(editor::SynthResModule(), nullptr);
    const struct {
      const char* Name;
      vcl::TColor Got, Want;
    } colours[] = {
        {"back", shared.BackColor, expected.BackColor},
        {"text", shared.TextColor, expected.TextColor},
        {"shade", shared.ShadeColor, expected.ShadeColor},
        {"line", shared.LineColor, expected.LineColor},
        {"hot", shared.HotColor, expected.HotColor},
        {"hot frame", shared.HotFrameColor, expected.HotFrameColor},
        {"hot text", shared.HotTextColor, expected.HotTextColor},
        {"bright", shared.BrightTextColor, expected.BrightTextColor},
        {"accent", shared.AccentColor, expected.AccentColor},
    };
    for (const auto& c : colours) EXPECT_EQ(c.Got, c.Want) << c.Name;
  }
  // Later editors find the module made and tint nothing again.
  shared.BackColor = 0x123456;
  // The first plug-in is gone but its module remains. The marker colour set just before would
  // change if this form tinted again.
  TTestPlug second(host.Object(), 2);
  EXPECT_EQ(shared.BackColor, 0x123456);
  // Replaces the marker with the tinted colours that the module, which still exists, gave the
  // menus.
  menus::SetupAppearance(shared);
  menus::Tint(shared, 0x88837A);
}

TEST(EditorFormScaling, at_96_pixels_per_inch_the_controls_take_the_main_metrics_unscaled) {
  // A physical density of its own makes the main metrics differ from the fixed unscaled ones.
  ApplyPPI(96, 96, 96, 192, 96);
  {
    test::FakeHost host;
    TTestPlug plug(host.Object(), 1);
    auto& form = *static_cast<editor::TSynthEditorForm*>(plug.EditorForm.get());
    EXPECT_EQ(form.SynthPanel->Width(), 500);
    EXPECT_EQ(form.Controls[1]->Left(), 172);
    // The list mixes a panel, knobs and a switch, so each pointer is cast to the common base to
    // give the loop one type.
    for (vcl::TControl* c :
         {static_cast<vcl::TControl*>(form.SynthPanel), static_cast<vcl::TControl*>(form.Controls[1]),
          static_cast<vcl::TControl*>(form.Controls[7]), static_cast<vcl::TControl*>(form.CenterSelector)})
      EXPECT_EQ(controls::QuickCanvas(c)->Metrics, MainMetrics) << Utf16ToUtf8(c->Name());
  }
  ApplyPPI(96, 96, 96, 96, 96);
}

// The staged font-cache library, started once, so that captions can be measured.
bool StagedFonts() {
  // The static runs the lambda on the first call only and keeps its answer, so the fonts are never
  // set up twice.
  static const bool ok = [] {
    namespace p = platform;
    const std::u16string sep(1, p::PathSeparator());
    // Nothing is put between the folder and "..", so FolderOf has to return its path with a
    // trailing separator.
    const std::u16string stage = p::FolderOf(p::ExecutablePath()) + u".." + sep + u"stage" + sep;
    const std::u16string lib = stage + p::LibraryFileName(graphics::kFontCacheLibraryName);
    if (!p::FileExists(lib)) return false;
    graphics::InitFonts({lib}, stage);
    return true;
  }();
  return ok;
}

// The ink height of a switch's "Off" caption in an editor made at a density.
float SwitchCaptionHeight(int ppi, int& actualPpi) {
  // The density must be set before the plug-in is built, because the form takes its scale when it
  // is made. The result may be lower than asked for, so the caller gets the real one through
  // actualPpi.
  ApplyPPI(ppi, ppi, ppi, ppi, ppi);
  actualPpi = MainMetrics->PPI;
  test::FakeHost host;
  TTestPlug plug(host.Object(), 1);
  auto& form = *static_cast<editor::TSynthEditorForm*>(plug.EditorForm.get());
  const float h = form.X2CheckBox->QuickFont().MeasureText(u"Off", graphics::QTF_MeasureInk).Height;
  EXPECT_FLOAT_EQ(form.CenterSelector->QuickFont().Height(), form.X2CheckBox->QuickFont().Height());
  ApplyPPI(96, 96, 96, 96, 96);
  return h;
}

TEST(EditorFormScaling, switch_captions_grow_with_the_density) {
  ASSERT_TRUE(StagedFonts());
  int base = 0;
  const float at96 = SwitchCaptionHeight(96, base);
  ASSERT_GT(at96, 0);
  for (int ppi : {120, 144, 192}) {
    int actual = 0;
    const float h = SwitchCaptionHeight(ppi, actual);
    // Measured against the real density: at 144 the caption should be 1.5 times as high as at 96.
    // A caption that did not grow would fail even at 120, where the lower limit is 1.25 * 0.85 =
    // 1.06 times the base.
    const float expected = at96 * static_cast<float>(actual) / 96;
    EXPECT_NEAR(h, expected, expected * 0.15f) << "at " << ppi << " pixels per inch";
  }
}

TEST_F(EditorForm, switch_tracks_are_in_the_panels_colour_with_their_own_font) {
  for (controls::TSwitchSelector* s : {Form().X2CheckBox, Form().CenterSelector}) {
    EXPECT_EQ(s->Color(), Form().SynthPanel->Color()) << Utf16ToUtf8(s->Name());
    // With ParentFont on, a switch would take over the panel's font and lose its own.
    EXPECT_FALSE(s->ParentFont()) << Utf16ToUtf8(s->Name());
    EXPECT_EQ(s->BorderColor(), 1447446);
  }
}

}  // namespace
}  // namespace zelko
