// The format-free core: the filter's parameters, state and audio as a format sees them, and
// the same audio as the binary interface gives for the same calls.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/effect_core.h"
#include "filter/editor/synth_editor_form.h"
#include "filter/effect/filter_effect.h"
#include "filter/filter_plugin.h"
#include "platform/com_stream.h"
#include "services/translation.h"
#include "support/fake_host.h"
#include "vcl/screen.h"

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
// the binary interface drives: the same samples, bit for bit, from interleaved frames and from
// a buffer per channel, in place, apart and with the channels' buffers crossed. The input has
// non-finite samples and samples that overflow the filter, so every path of the loop runs.
TEST(EffectCore, renders_what_the_binary_interface_renders) {
  test::FakeHost host;
  TTestPlug plug(host.Object(), 1);
  plug.HandleRequest(PR_SampleRate, 0, 44100);
  auto core = core::CreateFilterCore(44100), planar = core::CreateFilterCore(44100);
  ASSERT_TRUE(core && planar);
  std::vector<float> in(2 * 4096);
  unsigned s = 5;
  for (float& x : in) x = static_cast<float>((s = s * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f;
  in[2 * 70] = NAN, in[2 * 300 + 1] = INFINITY, in[2 * 1000] = 3e38f, in[2 * 1001 + 1] = -3e38f;
  std::vector<float> a(in.size()), b(in.size());
  enum Buffers { Apart, InPlace, Crossed };  // crossed: left out into the right input's buffer
  struct Block {
    int Frames;
    Buffers Kind;
  };
  const Block blocks[] = {{1, Apart},     {64, InPlace},   {127, Crossed}, {128, Apart},
                          {500, InPlace}, {4096, Crossed}, {3, Apart},     {2000, InPlace}};
  int step = 0;
  for (const Block& block : blocks) {
    const int n = block.Frames;
    if (step == 1) {
      plug.ApplyParam(0, 300, PF_Store | PF_MoveControl);
      for (auto* c : {core.get(), planar.get()}) c->SetParam(0, 300);
    }
    if (step == 3) {
      plug.ApplyParam(5, 1, PF_Store | PF_MoveControl);
      plug.Center = false;
      for (auto* c : {core.get(), planar.get()}) c->SetParam(5, 1), c->SetCenter(false);
    }
    if (step == 6) {
      plug.Center = true;
      for (auto* c : {core.get(), planar.get()}) c->SetCenter(true);
    }
    plug.RenderEffect(in.data(), a.data(), n);
    std::vector<float> inPlace(in.begin(), in.begin() + 2 * n);
    core->Render(inPlace.data(), inPlace.data(), n);
    EXPECT_EQ(std::memcmp(a.data(), inPlace.data(), 2 * n * sizeof(float)), 0) << "block " << step;

    std::vector<float> l(n), r(n), outL(n, 7.0f), outR(n, 7.0f);
    for (int i = 0; i < n; ++i) l[i] = in[2 * i], r[i] = in[2 * i + 1];
    switch (block.Kind) {
      case Apart:
        planar->RenderChannels(l.data(), r.data(), outL.data(), outR.data(), n);
        break;
      case InPlace:
        planar->RenderChannels(l.data(), r.data(), l.data(), r.data(), n);
        outL = l, outR = r;
        break;
      case Crossed:
        planar->RenderChannels(l.data(), r.data(), r.data(), l.data(), n);
        outL = r, outR = l;
        break;
    }
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(std::memcmp(&a[2 * i], &outL[i], sizeof(float)), 0) << "block " << step << " frame " << i;
      ASSERT_EQ(std::memcmp(&a[2 * i + 1], &outR[i], sizeof(float)), 0) << "block " << step << " frame " << i;
    }
    ++step;
  }
  core->Render(in.data(), b.data(), 0);  // nothing to do, nothing written
  planar->RenderChannels(in.data(), in.data(), b.data(), b.data(), 0);
  EXPECT_EQ(b, std::vector<float>(in.size()));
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

// The filter alone, with no host, framework or editor, gives what the binary interface gives
// for the same parameters, state block, rate and blocks, and keeps the same block.
TEST(EffectCore, the_filter_alone_is_the_binary_interfaces_filter) {
  test::FakeHost host;
  TTestPlug plug(host.Object(), 1);
  TFilterEffect alone;
  plug.HandleRequest(PR_SampleRate, 0, 96000);
  alone.SetSampleRate(96000);
  std::vector<float> in(2 * 700), a(in.size()), b(in.size());
  unsigned s = 9;
  for (float& x : in) x = static_cast<float>((s = s * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f;
  const uint8_t state[kStateSizeV2] = {2, 0,   0, 0, 44, 1, 0, 0, 32, 3, 0, 0, 0, 4, 0,
                                       0, 188, 2, 0, 0,  0, 0, 0, 0,  1, 0, 0, 0, 0};
  struct Step {
    int Param;  // -1: the state block above
    int32_t Value;
    int Frames;
  };
  const Step steps[] = {{-1, 0, 500}, {0, 900, 64}, {5, 0, 300}, {2, 1025, 700}, {1, -3, 128}};
  for (const Step& step : steps) {
    if (step.Param < 0) {
      EXPECT_TRUE(alone.LoadState(state, sizeof state));
      IStreamShape* stream = platform::CreateMemoryStream(std::vector<uint8_t>(state, state + sizeof state));
      plug.TransferState(stream, false);
      stream->Ops->Release(stream);
    } else {
      alone.StoreParam(step.Param, step.Value);
      plug.ApplyParam(step.Param, step.Value, PF_Store);
    }
    plug.RenderEffect(in.data(), a.data(), step.Frames);
    alone.Render(in.data(), b.data(), step.Frames);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), 2 * step.Frames * sizeof(float)), 0) << step.Param;
    uint8_t saved[kStateSizeV2], savedAlone[kStateSizeV2];
    plug.SaveState(saved);
    alone.SaveState(savedAlone);
    EXPECT_EQ(std::memcmp(saved, savedAlone, sizeof saved), 0) << step.Param;
  }
}

int EditorForms() {
  int n = 0;
  for (vcl::TCustomForm* form : vcl::Screen().Forms())
    if (dynamic_cast<editor::TSynthEditorForm*>(form)) ++n;
  return n;
}

// A translator that writes every text in capitals, codes included, as a host's might.
bool Capitals(void*, const char* msgId, char* buffer, int32_t capacity) {
  int32_t n = 0;
  for (; msgId[n] && n < capacity; ++n)
    buffer[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(msgId[n])));
  return true;
}

// An instance an audio format makes has no editor until one is attached: its parameters' names
// and value texts come without a form, translated as a form translates its controls' hints
// when the instance is made (the hint-bar codes stripped after translation).
TEST(EffectCore, names_and_value_texts_need_no_editor_form) {
  const int before = EditorForms();
  TTranslationDomain& domain = Translation().Domain(u"Default");
  domain.Translator = {&Capitals, &domain};
  auto marked = core::CreateFilterCore(44100);
  domain.Translator = {};
  auto plain = core::CreateFilterCore(44100);
  ASSERT_TRUE(marked && plain);
  EXPECT_EQ(EditorForms(), before);
  EXPECT_EQ(marked->ParamInfo(0).Name, u"CUTOFF FREQUENCY");
  EXPECT_EQ(marked->ParamInfo(5).Name, u"X 2");
  EXPECT_EQ(plain->ParamInfo(0).Name, u"Cutoff frequency");
  struct Case {
    int Index;
    int32_t Value;
    const char16_t* Text;
  };
  const Case cases[] = {
      {0, 1024, u"|||||||||||||||||||"}, {0, 0, u""}, {4, 512, u"||||"}, {5, 1, u"on"}, {5, 0, u"off"}};
  for (const Case& c : cases) {
    plain->SetParam(c.Index, c.Value);
    EXPECT_EQ(plain->ParamValueText(c.Index), c.Text) << c.Index << " " << c.Value;
  }
  // The state and the host's values reach no form either.
  plain->MoveParamControl(1, 300);
  plain->MoveCenterControl(false);
  EXPECT_TRUE(plain->LoadState(plain->SaveState().data(), kStateSizeV2));
  int32_t w = 1, h = 1;
  EXPECT_FALSE(plain->EditorSize(w, h));
  plain->DetachEditor();
  EXPECT_EQ(EditorForms(), before);
  EXPECT_EQ(plain->ParamValue(1), 300);
  EXPECT_FALSE(plain->Center());
}

}  // namespace
}  // namespace zelko
