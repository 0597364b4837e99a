#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "filter/filter_plugin.h"
#include "support/fake_host.h"

namespace zelko {
namespace {

struct Render : testing::Test {
  test::FakeHost Host;
  TTestPlug Plug{Host.Object(), 1};

  std::vector<float> Run(const std::vector<float>& in) {
    std::vector<float> out(in.size());
    Plug.RenderEffect(in.data(), out.data(), static_cast<int32_t>(in.size() / 2));
    return out;
  }
  static std::vector<float> Constant(int frames, float v) {
    return std::vector<float>(2 * static_cast<size_t>(frames), v);
  }
  static std::vector<float> Noise(int frames, unsigned seed = 1) {
    std::vector<float> v(2 * static_cast<size_t>(frames));
    for (auto& s : v) {
      seed = seed * 1664525u + 1013904223u;
      s = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return v;
  }
};

TEST_F(Render, long_block_after_a_change_ends_on_the_target) {
  Plug.ApplyParam(0, 300, PF_Store);
  Run(Noise(128));
  EXPECT_EQ(Plug.Currents[0], Plug.Targets[0].load());
}

TEST_F(Render, short_block_moves_by_count_over_128_of_the_distance) {
  // F = 0 and Q = 1 leave low and band at 0, so the output is the high gain times the input.
  Plug.Center = false;
  for (auto [index, value] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}) Plug.ApplyParam(index, value, PF_Store);
  Run(Constant(256, 0.0f));
  Plug.ApplyParam(4, 1024, PF_Store);  // high gain 0 -> 1
  const auto out = Run(Constant(64, 1.0f));
  EXPECT_EQ(Plug.Currents[4], 0.5f);
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], static_cast<float>(i + 1) / 128.0f) << i;
    EXPECT_EQ(out[2 * i], out[2 * i + 1]);
  }
}

TEST_F(Render, coefficient_falling_toward_zero_lands_on_zero) {
  Plug.ApplyParam(2, 0, PF_Store);  // low gain 1 -> 0 in 1-frame blocks
  float in[2] = {0, 0}, out[2];
  for (int i = 0; i < 4000 && Plug.Currents[2] != 0.0f; ++i) Plug.RenderEffect(in, out, 1);
  EXPECT_EQ(Plug.Currents[2], 0.0f);
}

TEST_F(Render, all_gains_zero_is_silence) {
  for (int p : {2, 3, 4}) Plug.ApplyParam(p, 0, PF_Store);
  Run(Noise(512));  // ramps finish
  for (float v : Run(Noise(1000, 7))) EXPECT_EQ(v, 0.0f);
}

TEST_F(Render, low_pass_of_a_constant_settles_at_the_input) {
  Plug.ApplyParam(3, 0, PF_Store);
  Plug.ApplyParam(4, 0, PF_Store);
  Plug.ApplyParam(1, 0, PF_Store);  // Q = 1
  Plug.Center = false;
  Run(Constant(512, 0.0f));
  const auto out = Run(Constant(4096, 1.0f));
  EXPECT_NEAR(out[out.size() - 2], 1.0f, 1e-6);
  EXPECT_NEAR(out.back(), 1.0f, 1e-6);
}

TEST_F(Render, switching_x2_on_starts_the_next_block_from_silence) {
  Plug.Center = false;
  Run(Noise(300));
  Plug.ApplyParam(5, 1, PF_Store);
  // A fresh instance with X2 on from the start gives the reference.
  test::FakeHost host2;
  TTestPlug fresh(host2.Object(), 2);
  fresh.Center = false;
  fresh.ApplyParam(5, 1, PF_Store);
  const auto in = Noise(200, 3);
  std::vector<float> ref(in.size());
  fresh.RenderEffect(in.data(), ref.data(), 200);
  EXPECT_EQ(Run(in), ref);
  for (float v : Plug.FilterState) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Render, in_place_equals_separate_buffers) {
  test::FakeHost host2;
  TTestPlug other(host2.Object(), 2);
  for (TTestPlug* p : {&Plug, &other}) {
    p->ApplyParam(5, 1, PF_Store);
    p->ApplyParam(0, 400, PF_Store);
    p->ApplyParam(3, 700, PF_Store);
    p->HandleRequest(4, 0, 48000);
  }
  auto buf = Noise(333, 9);
  const auto separate = Run(buf);
  other.RenderEffect(buf.data(), buf.data(), 333);
  EXPECT_EQ(buf, separate);
}

TEST_F(Render, zero_length_does_nothing) {
  Plug.ApplyParam(0, 10, PF_Store);
  float dummy[2] = {5, 5};
  Plug.RenderEffect(dummy, dummy, 0);
  EXPECT_EQ(Plug.Currents[0], 1.0f);
  EXPECT_EQ(dummy[0], 5.0f);
}

TEST_F(Render, center_removes_a_constant_offset) {
  Plug.HandleRequest(4, 0, 44100);
  Plug.ApplyParam(3, 0, PF_Store);
  Plug.ApplyParam(4, 0, PF_Store);
  Plug.ApplyParam(1, 0, PF_Store);
  Plug.Center = false;
  Run(Constant(44100, 1.0f));  // the low output sits at 1.0
  Plug.Center = true;
  const auto out = Run(Constant(44100, 1.0f));
  EXPECT_NEAR(out[0], 1.0f - 1.0070235f / 44100.0f, 1e-6);
  EXPECT_LT(std::fabs(out.back()), 0.01f);
  EXPECT_LT(std::fabs(out.back()), std::fabs(out[out.size() / 2]));
}

TEST_F(Render, non_finite_input_does_not_poison_later_blocks) {
  Plug.ApplyParam(5, 1, PF_Store);
  auto bad = Noise(64);
  bad[10] = NAN;
  bad[21] = INFINITY;
  Run(bad);
  for (float v : Plug.FilterState) EXPECT_EQ(v, 0.0f);
  for (float v : Run(Noise(256, 5))) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Render, tiny_state_values_are_flushed_after_the_block) {
  Plug.Center = false;
  Run(Noise(256));
  // Decay into the denormal range with silence; the state never holds a denormal.
  for (int i = 0; i < 2000; ++i) {
    Run(Constant(512, 0.0f));
    for (float v : Plug.FilterState) ASSERT_TRUE(v == 0.0f || std::fabs(v) >= 5.9604645e-8f);
  }
}

}  // namespace
}  // namespace zelko
