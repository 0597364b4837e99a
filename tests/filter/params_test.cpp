/*
 * Checks how the plug-in treats its six parameters, without going through the editor. ApplyParam
 * is the common entry: its flags decide whether a value is stored, fetched, converted from the
 * normalised range or shown as a hint. A stored value is kept as given, while the coefficient in
 * Targets is worked out from the position limited to 0..1. Hints are read back from the fake
 * host's record, and the last tests cover names and the codes inside hint texts. The fixture gives
 * each of its tests a fresh plug-in at the default values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/det_math.h"
#include "dsp/dc_remover.h"
#include "editor_host/hint_text.h"
#include "filter/filter_plugin.h"
#include "plugin/startup.h"
#include "support/fake_host.h"

namespace zelko {
namespace {

struct Params : testing::Test {
  test::FakeHost Host;
  TTestPlug Plug{Host.Object(), 1};
  // PF_Hint without PF_Store leaves the parameter alone, so the 0 passed here is not stored.
  // Clearing first makes sure the hint returned belongs to this call.
  std::string HintFor(int index) {
    Host.Calls.clear();
    Plug.ApplyParam(index, 0, PF_Hint);
    const auto hints = Host.Hints();
    return hints.empty() ? "<none>" : hints.back();
  }
};

TEST_F(Params, fresh_instance_holds_the_table_values_and_their_coefficients) {
  const int32_t expected[6] = {1024, 205, 1024, 0, 512, 0};
  // The -7 must not come back: PF_Fetch ignores the value passed in.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Plug.ApplyParam(i, -7, PF_Fetch), expected[i]) << i;
  EXPECT_EQ(Plug.Targets[0].load(), 1.0f);
  // Resonance runs downwards in a straight line: 205 of 1024 gives 1 - 0.8 * 0.2002 = 0.8398.
  EXPECT_FLOAT_EQ(Plug.Targets[1].load(), 1.0f - 0.8f * 205.0f / 1024.0f);
  EXPECT_EQ(Plug.Targets[2].load(), 1.0f);
  EXPECT_EQ(Plug.Targets[3].load(), 0.0f);
  // High pass stands at 512, half way, so its gain is (11^0.5 - 1) / 10, about 0.232.
  EXPECT_NEAR(Plug.Targets[4].load(), (std::sqrt(11.0) - 1) / 10, 1e-7);
  // Current and target values start out equal, so a new instance has nothing to catch up with.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Plug.Currents[k], Plug.Targets[k].load());
  EXPECT_TRUE(Plug.Center.load());
  EXPECT_FALSE(Plug.X2());
  EXPECT_EQ(Host.Requests(HR_ConstructionDone).size(), 1u);
  EXPECT_EQ(Host.Requests(HR_ConstructionDone)[0].Value, 1);
}

TEST_F(Params, apply_param_flags) {
  struct Case {
    const char* What;
    int32_t Index, Value, Flags, Result, Stored;
  };
  // Normalised values run from 0 to 2^30, so for a maximum of 1024 one step is 2^20: 3 << 19 is
  // 1.5 steps and 5 << 19 is 2.5.
  const Case cases[] = {
      {"store returns the value", 1, 300, PF_Store, 300, 300},
      {"fetch alone returns the stored value", 1, 999, PF_Fetch, 205, 205},
      {"fetch with store has no effect", 1, 400, PF_Store | PF_Fetch, 400, 400},
      {"neither flag returns the value and stores nothing", 1, 600, 0, 600, 205},
      {"normalized 2^30 gives Max", 1, 1 << 30, PF_Store | PF_Normalized, 1024, 1024},
      {"normalized 2^29 gives the middle", 1, 1 << 29, PF_Store | PF_Normalized, 512, 512},
      {"normalized rounds halves to even", 1, 3 << 19, PF_Store | PF_Normalized, 2, 2},       // 1.5 -> 2
      {"normalized rounds halves to even down", 1, 5 << 19, PF_Store | PF_Normalized, 2, 2},  // 2.5 -> 2
      {"normalized on the switch", 5, 1 << 30, PF_Store | PF_Normalized, 1, 1},
      {"out of range is stored as given", 2, 5000, PF_Store, 5000, 5000},
      {"negative is stored as given", 2, -5000, PF_Store, -5000, -5000},
  };
  // Each case gets its own plug-in, since a stored value would otherwise carry over into the next.
  for (const auto& c : cases) {
    test::FakeHost host;
    TTestPlug plug(host.Object(), 1);
    EXPECT_EQ(plug.ApplyParam(c.Index, c.Value, c.Flags), c.Result) << c.What;
    EXPECT_EQ(plug.ParamValues[c.Index], c.Stored) << c.What;
  }
}

TEST_F(Params, index_6_and_above_change_nothing) {
  // -1 is covered as well as the numbers above the range; the value comes back as passed and the
  // host hears nothing.
  for (int32_t index : {6, 7, 1000, -1}) {
    Host.Calls.clear();
    EXPECT_EQ(Plug.ApplyParam(index, 77, PF_Store | PF_Hint | PF_MoveControl), 77);
    EXPECT_TRUE(Host.Calls.empty());
  }
  const int32_t expected[6] = {1024, 205, 1024, 0, 512, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Plug.ParamValues[i], expected[i]);
}

TEST_F(Params, coefficients_use_the_position_limited_to_0_1) {
  Plug.ApplyParam(2, 5000, PF_Store);
  EXPECT_EQ(Plug.Targets[2].load(), 1.0f);
  Plug.ApplyParam(2, -5000, PF_Store);
  EXPECT_EQ(Plug.Targets[2].load(), 0.0f);
  Plug.ApplyParam(0, 0, PF_Store);
  EXPECT_EQ(Plug.Targets[0].load(), 0.0f);
  Plug.ApplyParam(0, 1024, PF_Store);
  EXPECT_EQ(Plug.Targets[0].load(), 1.0f);
  // Full resonance gives the smallest coefficient, 1 - 0.8 = 0.2, and never reaches 0.
  Plug.ApplyParam(1, 1024, PF_Store);
  EXPECT_FLOAT_EQ(Plug.Targets[1].load(), 0.2f);
  Plug.ApplyParam(1, 0, PF_Store);
  EXPECT_EQ(Plug.Targets[1].load(), 1.0f);
}

TEST_F(Params, every_knob_value_gets_the_exponential_target_in_range_and_out) {
  // e^(x ln 26) - 1 for the cutoff, e^(x ln 11) - 1 for the gains, x the position in 0..1.
  const auto cutoff = [](double x) {
    // The comparison below is exact, so the casts to float are part of the expected result. 26 - 1
    // = 25, and 25 * 0.04 brings the top to 1.
    return static_cast<float>(static_cast<float>(dsp::DetExp(x * dsp::DetLog(26.0)) - 1.0) * 0.04);
  };
  const auto gain = [](double x) {
    return static_cast<float>(static_cast<float>(dsp::DetExp(x * dsp::DetLog(11.0)) - 1.0) / 10.0);
  };
  // Goes three steps past both ends to cover the limits. Resonance is left out below because it is
  // linear.
  for (int32_t value = -3; value <= 1027; ++value) {
    const double x = static_cast<float>(std::clamp(value, 0, 1024) / 1024.0);
    Plug.ApplyParam(0, value, PF_Store);
    ASSERT_EQ(Plug.Targets[0].load(), cutoff(x)) << value;
    for (int index : {2, 3, 4}) {
      Plug.ApplyParam(index, value, PF_Store);
      ASSERT_EQ(Plug.Targets[index].load(), gain(x)) << index << " at " << value;
    }
  }
  // A normalised value between two knob steps lands on a step too.
  Plug.ApplyParam(0, (1 << 29) + 12345, PF_Store | PF_Normalized);
  EXPECT_EQ(Plug.Targets[0].load(), cutoff(512.0 / 1024.0));
}

TEST_F(Params, x2_changes_ask_for_one_state_clear_each) {
  // Requests are counted, so the test compares with the count before it. The repeated 1, and -1
  // after 2, change no state and add none.
  const uint32_t before = Plug.StateClearRequests();
  Plug.ApplyParam(5, 1, PF_Store);
  Plug.ApplyParam(5, 1, PF_Store);
  EXPECT_TRUE(Plug.X2());
  EXPECT_EQ(Plug.StateClearRequests(), before + 1);
  Plug.ApplyParam(5, 2, PF_Store);  // anything but 1 is off
  EXPECT_FALSE(Plug.X2());
  EXPECT_EQ(Plug.StateClearRequests(), before + 2);
  Plug.ApplyParam(5, -1, PF_Store);
  EXPECT_EQ(Plug.StateClearRequests(), before + 2);
}

TEST_F(Params, hints_carry_display_name_and_value_bar) {
  EXPECT_EQ(HintFor(0), "Cutoff frequency: |||||||||||||||||||");
  // The bar is 19 * 0.8 * 205 / 1024 = 3.04, so 3 marks; at 1024 it is 15.2, so 15.
  EXPECT_EQ(HintFor(1), "Resonance: |||");
  EXPECT_EQ(HintFor(3), "Band pass: ");
  EXPECT_EQ(HintFor(5), "X 2: off");
  Plug.ApplyParam(1, 1024, PF_Store);
  EXPECT_EQ(HintFor(1), "Resonance: " + std::string(15, '|'));
  Plug.ApplyParam(5, 1, PF_Store);
  EXPECT_EQ(HintFor(5), "X 2: on");
  // The value text follows the X2 state, not the stored value.
  Plug.ParamValues[5] = 0;
  // Writing to ParamValues directly goes round ApplyParam, so the switch state itself stays on.
  EXPECT_EQ(HintFor(5), "X 2: on");
}

TEST_F(Params, on_and_off_come_through_the_translator) {
  Host.Translations["on"] = "an";
  // The plug-in already exists here, so the word for "on" cannot have been fixed when it was
  // built.
  RunStartupServices(Host.Object(), 1);
  Plug.ApplyParam(5, 1, PF_Store);
  EXPECT_EQ(HintFor(5), "X 2: an");
}

TEST_F(Params, value_bar_lengths) {
  // Band pass bar: round(19 * (11^x - 1) / 10), halves to even.
  struct Case {
    int32_t Value;
    size_t Bars;
  };
  // 99 and 100 lie on either side of the first mark, at about 0.496 and 0.501. 512 gives 4.4 and
  // 300 gives 1.94.
  for (const Case& c : {Case{0, 0}, Case{1024, 19}, Case{512, 4}, Case{99, 0}, Case{100, 1}, Case{300, 2}}) {
    Plug.ApplyParam(3, c.Value, PF_Store);
    EXPECT_EQ(HintFor(3), "Band pass: " + std::string(c.Bars, '|')) << c.Value;
  }
}

TEST_F(Params, query_name_keeps_codes_and_only_answers_section_0) {
  const char* names[6] = {"^b^aCutoff frequency", "^b^aResonance", "^b^aLow pass",
                          "^b^aBand pass",        "^b^aHigh pass", "^b^aX 2"};
  for (int i = 0; i < 6; ++i) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    Plug.QueryName(0, i, 0, buf);
    EXPECT_STREQ(buf, names[i]);
  }
  // Section 1 and index 6 must leave the buffer untouched, which is why 8 bytes are enough.
  char buf[8] = "keep";
  Plug.QueryName(1, 0, 0, buf);
  Plug.QueryName(0, 6, 0, buf);
  EXPECT_STREQ(buf, "keep");
}

TEST(HintText, strips_codes_with_and_without_arguments) {
  struct Case {
    std::u16string In, Out;
  };
  // A code is the mark and one character, and some take an argument up to the next mark. In the
  // fourth case "^_arg^", "^x" and "^N" go, which leaves "ame". A mark at the very end stays, and
  // an argument without an end loses only its two opening characters.
  const Case cases[] = {
      {u"^b^aResonance", u"Resonance"}, {u"Plain", u"Plain"}, {u"^^12^Volume", u"Volume"},
      {u"^_arg^^x^Name", u"ame"},       {u"^`q^Z", u"Z"},     {u"^", u"^"},
      {u"^^no end", u"no end"},         {u"^a", u""},         {u"^aRemove DC offset", u"Remove DC offset"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripHintCodes(c.In), c.Out);
  EXPECT_EQ(LongHint(u"short|long"), u"long");
  // The short part before the bar may be empty, and the codes are kept for StripHintCodes to
  // remove.
  EXPECT_EQ(LongHint(u"|^b^aX 2"), u"^b^aX 2");
}

}  // namespace
}  // namespace zelko
