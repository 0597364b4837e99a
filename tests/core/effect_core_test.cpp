// The format-free core: the filter's parameters, state and audio as a format sees them, and
// the same audio as the binary interface gives for the same calls.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/effect_core.h"
#include "filter/filter_plugin.h"
#include "support/fake_host.h"

namespace zelko {
namespace {

TEST(EffectCore, describes_the_six_parameters_as_the_editor_names_them) {
  auto core = core::CreateFilterCore(48000);
  ASSERT_TRUE(core);
  struct Row {
    int32_t Min, Max, Default;
    bool Toggle;
    const char16_t* Name;
  };
  const Row rows[] = {{0, 1024, 1024, false, u"Cutoff frequency"}, {0, 1024, 205, false, u"Resonance"},
                      {0, 1024, 1024, false, u"Low pass"},         {0, 1024, 0, false, u"Band pass"},
                      {0, 1024, 512, false, u"High pass"},         {0, 1, 0, true, u"X 2"}};
  ASSERT_EQ(core->ParamCount(), 6);
  for (int i = 0; i < 6; ++i) {
    const core::TParamInfo info = core->ParamInfo(i);
    EXPECT_EQ(info.Min, rows[i].Min) << i;
    EXPECT_EQ(info.Max, rows[i].Max) << i;
    EXPECT_EQ(info.Default, rows[i].Default) << i;
    EXPECT_EQ(info.Toggle, rows[i].Toggle) << i;
    EXPECT_EQ(info.Name, rows[i].Name) << i;
    EXPECT_EQ(core->ParamValue(i), rows[i].Default) << i;
  }
  EXPECT_TRUE(core->Center());
  for (int bad : {-1, 6}) {
    EXPECT_EQ(core->ParamInfo(bad).Name, u"");
    EXPECT_EQ(core->ParamValueText(bad), u"");
  }
  core->SetParam(5, 1);
  EXPECT_EQ(core->ParamValueText(5), u"on");
  EXPECT_FALSE(core->AttachEditor(nullptr, nullptr));
}

// The same settings, CENTER change and blocks through the core and through the filter object
// the binary interface drives: the same samples, bit for bit.
TEST(EffectCore, renders_what_the_binary_interface_renders) {
  test::FakeHost host;
  TTestPlug plug(host.Object(), 1);
  plug.HandleRequest(PR_SampleRate, 0, 44100);
  auto core = core::CreateFilterCore(44100);
  ASSERT_TRUE(core);
  std::vector<float> in(2 * 4096);
  unsigned s = 5;
  for (float& x : in) x = static_cast<float>((s = s * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f;
  std::vector<float> a(in.size()), b(in.size());
  const int blocks[] = {1, 64, 127, 128, 500, 4096, 3};
  int step = 0;
  for (int n : blocks) {
    if (step == 1) {
      plug.ApplyParam(0, 300, PF_Store | PF_MoveControl);
      core->SetParam(0, 300);
    }
    if (step == 3) {
      plug.ApplyParam(5, 1, PF_Store | PF_MoveControl);
      core->SetParam(5, 1);
      plug.Center = false;
      core->SetCenter(false);
    }
    plug.RenderEffect(in.data(), a.data(), n);
    std::vector<float> inPlace(in.begin(), in.begin() + 2 * n);
    core->Render(inPlace.data(), inPlace.data(), n);
    EXPECT_EQ(std::memcmp(a.data(), inPlace.data(), 2 * n * sizeof(float)), 0) << "block " << step;
    ++step;
  }
  core->Render(in.data(), b.data(), 0);  // nothing to do, nothing written
}

TEST(EffectCore, state_is_the_binary_interfaces_block) {
  auto core = core::CreateFilterCore(48000);
  ASSERT_TRUE(core);
  core->SetParam(3, 700);
  core->SetCenter(false);
  const std::vector<uint8_t> saved = core->SaveState();
  ASSERT_EQ(saved.size(), static_cast<size_t>(kStateSizeV2));
  EXPECT_EQ(saved[0], kStateVersion);
  EXPECT_EQ(saved[4 + 4 * 3] | saved[5 + 4 * 3] << 8, 700);
  EXPECT_EQ(saved[28], 0);

  auto other = core::CreateFilterCore(48000);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->LoadState(saved.data(), saved.size()));
  EXPECT_EQ(other->ParamValue(3), 700);
  EXPECT_FALSE(other->Center());
  EXPECT_EQ(other->SaveState(), saved);

  // Blocks the filter ignores leave it as it was and are reported.
  std::vector<uint8_t> later = saved;
  later[0] = kStateVersion + 1;
  const std::vector<std::vector<uint8_t>> ignored = {{}, {2, 0, 0}, later, {saved.begin(), saved.begin() + 28}};
  for (const auto& block : ignored) {
    auto fresh = core::CreateFilterCore(48000);
    ASSERT_TRUE(fresh);
    const std::vector<uint8_t> before = fresh->SaveState();
    EXPECT_FALSE(fresh->LoadState(block.data(), block.size())) << block.size();
    EXPECT_EQ(fresh->SaveState(), before) << block.size();
  }
  // A first-version block has no flags: CENTER off.
  std::vector<uint8_t> v1(saved.begin(), saved.begin() + kStateSizeV1);
  v1[0] = 1;
  auto fresh = core::CreateFilterCore(48000);
  EXPECT_TRUE(fresh->LoadState(v1.data(), v1.size()));
  EXPECT_FALSE(fresh->Center());
  EXPECT_EQ(fresh->ParamValue(3), 700);
}

}  // namespace
}  // namespace zelko
