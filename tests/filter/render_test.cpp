/*
 * Renders interleaved stereo blocks through the filter plug and compares the samples with formulas
 * written out here, with a second instance, or with limits such as finite and not subnormal.
 * ApplyParam sets a target, and rendering moves the current coefficient toward it: all the way in
 * a block of 128 frames or more, by count/128 of the distance in a shorter one. Filter state and
 * coefficients carry over from block to block, so the order and length of the blocks are part of
 * each test. Where two instances are compared, both need the same settings and history, since
 * equality is checked to the last bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <xmmintrin.h>

#include "dsp/dc_remover.h"
#include "filter/filter_plugin.h"
#include "support/fake_host.h"

namespace zelko {
namespace {

struct Render : testing::Test {
  // Host stands before Plug because Plug's initializer uses it, and it is destroyed after Plug for
  // the same reason.
  test::FakeHost Host;
  TTestPlug Plug{Host.Object(), 1};

  std::vector<float> Run(const std::vector<float>& in) {
    std::vector<float> out(in.size());
    // The plug counts frames, not floats: 256 samples are 128 frames.
    Plug.RenderEffect(in.data(), out.data(), static_cast<int32_t>(in.size() / 2));
    return out;
  }
  static std::vector<float> Constant(int frames, float v) {
    return std::vector<float>(2 * static_cast<size_t>(frames), v);
  }
  static std::vector<float> Noise(int frames, unsigned seed = 1) {
    std::vector<float> v(2 * static_cast<size_t>(frames));
    for (auto& s : v) {
      // Unsigned overflow wraps by definition, so a seed gives the same samples in every run. The
      // top 24 bits fit a float exactly, and dividing by 2^23 and subtracting 1 puts them from -1
      // up to just below 1.
      seed = seed * 1664525u + 1013904223u;
      s = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return v;
  }
};

TEST_F(Render, long_block_after_a_change_ends_on_the_target) {
  Plug.ApplyParam(0, 300, PF_Store);
  Run(Noise(128));
  // Compared exactly: a rounding remainder from adding up the steps would fail here.
  EXPECT_EQ(Plug.Currents[0], Plug.Targets[0].load());
}

TEST_F(Render, short_block_moves_by_count_over_128_of_the_distance) {
  // F = 0 and Q = 1 leave low and band at 0, so the output is the high gain times the input.
  Plug.Center = false;
  for (auto [index, value] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}) Plug.ApplyParam(index, value, PF_Store);
  // 256 silent frames bring all five coefficients to their targets and leave the state at 0, so
  // only the high gain moves in the next block.
  Run(Constant(256, 0.0f));
  Plug.ApplyParam(4, 1024, PF_Store);  // high gain 0 -> 1
  const auto out = Run(Constant(64, 1.0f));
  EXPECT_EQ(Plug.Currents[4], 0.5f);
  for (size_t i = 0; i < 64; ++i) {
    // The step is added before the sample is computed, so frame 0 already has a gain of 1/128 and
    // frame 63 has 64/128 = 0.5, the value Currents[4] is left with.
    EXPECT_FLOAT_EQ(out[2 * i], static_cast<float>(i + 1) / 128.0f) << i;
    EXPECT_EQ(out[2 * i], out[2 * i + 1]);
  }
}

TEST_F(Render, coefficient_falling_toward_zero_lands_on_zero) {
  Plug.ApplyParam(2, 0, PF_Store);  // low gain 1 -> 0 in 1-frame blocks
  float in[2] = {0, 0}, out[2];
  // Each one-frame block takes off 1/128 of what is left. That alone would still leave about
  // 2.4e-14 after 4000 blocks, so reaching 0 depends on the render dropping a tiny remainder.
  for (int i = 0; i < 4000 && Plug.Currents[2] != 0.0f; ++i) Plug.RenderEffect(in, out, 1);
  EXPECT_EQ(Plug.Currents[2], 0.0f);
}

TEST_F(Render, all_gains_zero_is_silence) {
  for (int p : {2, 3, 4}) Plug.ApplyParam(p, 0, PF_Store);
  Run(Noise(512));  // ramps finish
  for (float v : Run(Noise(1000, 7))) EXPECT_EQ(v, 0.0f);
}

// With only the low gain left, the output is the low state. It rests when band and high are both
// 0, and high = x - low - q * band then makes low equal to the input.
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
  // The 300 frames of noise rendered before the switch must leave no trace: one state value
  // carried over would make some sample differ from the fresh instance.
  EXPECT_EQ(Run(in), ref);
  for (float v : Plug.FilterState) EXPECT_TRUE(std::isfinite(v));
}

// Toggles X 2 from the audio thread's seam, as an interface thread could at that moment.
struct TogglingPlug : TTestPlug {
  using TTestPlug::TTestPlug;
  // Blocks counts from 0, so -1 matches no block and the toggle stays off until a test picks one.
  int ToggleAtBlock = -1, Blocks = 0;
  void ControlsRead() override {
    if (Blocks++ == ToggleAtBlock) ApplyParam(5, !X2(), PF_Store);
  }
};

TEST_F(Render, x2_toggled_while_a_block_starts_takes_effect_whole_at_the_next_block) {
  for (const bool on : {true, false}) {
    // The reference takes the toggle between the two blocks.
    test::FakeHost host1, host2;
    TTestPlug reference(host1.Object(), 1);
    TogglingPlug raced(host2.Object(), 2);
    // The casts give the list a single element type; the loop could not deduce one from two
    // different pointer types.
    for (TTestPlug* p : {static_cast<TTestPlug*>(&reference), static_cast<TTestPlug*>(&raced)}) {
      p->Center = false;
      p->ApplyParam(5, !on, PF_Store);
      std::vector<float> out(600);
      const auto in = Noise(300, 4);
      p->RenderEffect(in.data(), out.data(), 300);
    }
    // Blocks already holds the index of the coming call, so the toggle falls inside the render of
    // in1, after the controls were read. That block must still come out as before the toggle.
    raced.ToggleAtBlock = raced.Blocks;
    const auto in1 = Noise(200, 5), in2 = Noise(200, 6);
    std::vector<float> ref1(400), ref2(400), got1(400), got2(400);
    reference.RenderEffect(in1.data(), ref1.data(), 200);
    reference.ApplyParam(5, on, PF_Store);
    reference.RenderEffect(in2.data(), ref2.data(), 200);
    raced.RenderEffect(in1.data(), got1.data(), 200);
    raced.RenderEffect(in2.data(), got2.data(), 200);
    EXPECT_EQ(raced.X2(), on);
    EXPECT_EQ(got1, ref1) << "X 2 " << (on ? "on" : "off") << ": the block that saw the toggle";
    EXPECT_EQ(got2, ref2) << "X 2 " << (on ? "on" : "off") << ": the block after it";
  }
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
  // Run has to come first, because this call overwrites buf, the input of both renders.
  other.RenderEffect(buf.data(), buf.data(), 333);
  EXPECT_EQ(buf, separate);
}

TEST_F(Render, zero_length_does_nothing) {
  Plug.ApplyParam(0, 10, PF_Store);
  float dummy[2] = {5, 5};
  Plug.RenderEffect(dummy, dummy, 0);
  // The target has moved but zero frames have passed, so the coefficient stays at its starting
  // 1.0.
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
  // Center is switched on only after the low output has settled, so the first sample the remover
  // gets is the full offset of 1.0.
  Plug.Center = true;
  const auto out = Run(Constant(44100, 1.0f));
  // The first frame loses only about 2.28e-5, which the tolerance of 1e-6 still tells apart from
  // no change at all.
  EXPECT_NEAR(out[0], 1.0f - 1.0070235f / 44100.0f, 1e-6);
  EXPECT_LT(std::fabs(out.back()), 0.01f);
  EXPECT_LT(std::fabs(out.back()), std::fabs(out[out.size() / 2]));
}

// Fixed coefficients, no ramp: F, Q, GL, GB, GH.
void HoldCoefficients(TTestPlug& plug, const float (&c)[5]) {
  // Both arrays are written: setting the targets alone would start a ramp, and setting the
  // currents alone would let the next block move away from them.
  for (int k = 0; k < 5; ++k) {
    plug.Targets[k] = c[k];
    plug.Currents[k] = c[k];
  }
}

TEST_F(Render, two_stages_give_the_formula_sample_by_sample) {
  const float c[5] = {0.5f, 0.75f, 0.5f, 0.25f, 0.125f};
  Plug.ApplyParam(5, 1, PF_Store);
  Plug.Center = false;
  HoldCoefficients(Plug, c);
  std::vector<float> in = Noise(40, 5);
  in[0] = 1.0f;
  in[1] = -0.5f;
  // Frame 0 holds the impulse and frames 1 to 4 are silent, matching the five values worked out
  // below. Noise goes on from frame 5 for the comparison with the formula.
  for (int i = 2; i < 10; ++i) in[i] = 0.0f;
  const auto out = Run(in);

  // Both stages written out here: the second takes the first's mixed output, damping 1 in
  // place of Q, and the gains again.
  struct TSvf {
    float Low = 0, Band = 0, High = 0;
    float Step(float x, float f, float q, const float (&c)[5]) {
      // The order matters: low uses the previous band, high uses the new low with the previous
      // band, and band uses the new high. For x = 1 from rest this gives low 0, high 1, band 0.5
      // and a result of 0.25; the second stage turns that into 0.0625, the first value in left.
      Low = Low + f * Band;
      High = x - Low - q * Band;
      Band = Band + f * High;
      return Low * c[2] + Band * c[3] + High * c[4];
    }
  };
  TSvf first[2], second[2];
  for (size_t i = 0; i < in.size(); ++i) {
    const int channel = static_cast<int>(i % 2);
    const float y = first[channel].Step(in[i], c[0], c[1], c);
    ASSERT_EQ(out[i], second[channel].Step(y, c[0], 1.0f, c)) << "sample " << i;
  }
  // An impulse of 1 (left) and -0.5 (right) through these dyadic coefficients, worked out by
  // hand in exact fractions: 1/16, 5/128, 51/1024, 401/8192, 2643/65536.
  const double left[5] = {0.0625, 0.0390625, 0.0498046875, 0.0489501953125, 0.0403289794921875};
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(out[2 * frame], left[frame]) << "frame " << frame;
    // The filter is linear and scaling by -0.5 is exact in binary, so the right channel can be
    // compared without a tolerance.
    EXPECT_EQ(out[2 * frame + 1], -0.5 * left[frame]) << "frame " << frame;
  }
}

// The filter runs the DC remover inside its loop; it must be the library's routine exactly.
TEST_F(Render, center_on_is_center_off_then_the_dc_remover) {
  test::FakeHost hostOff;
  TTestPlug on(Host.Object(), 1), off(hostOff.Object(), 1);
  for (TTestPlug* p : {&on, &off}) p->HandleRequest(PR_SampleRate, 0, 44100);
  on.Center = true;
  off.Center = false;
  // Read after the sample rate request, so the record starts with the coefficients that request
  // left in the plug, and with its four running values at zero.
  dsp::TDCRemover record{on.PendingCoef1.load(), on.PendingCoef2.load(), 0, 0, 0, 0};
  const struct {
    int Frames;
    int32_t Param, Value;  // applied before the block
  } blocks[] = {{300, 3, 700}, {64, 0, 200}, {1, 5, 1}, {127, 1, 900}, {128, 4, 0}, {513, 5, 0}, {33, 0, 1024}};
  unsigned seed = 7;
  // X 2 goes on before the third block and off before the sixth. The record is not reset at either
  // point, so the state checks below also show that the switch leaves the remover's running values
  // alone.
  for (const auto& b : blocks) {
    for (TTestPlug* p : {&on, &off}) p->ApplyParam(b.Param, b.Value, PF_Store);
    auto in = Noise(b.Frames, seed++);
    for (float& s : in) s += 0.25f;  // an offset to remove
    std::vector<float> got(in.size()), want(in.size());
    on.RenderEffect(in.data(), got.data(), b.Frames);
    off.RenderEffect(in.data(), want.data(), b.Frames);
    // Works in place on the output of the plug without Center, whose filter has seen the same
    // blocks and parameter changes.
    dsp::DspRoutines().DCRemoveStereo(&record, want.data(), want.data(), b.Frames);
    ASSERT_EQ(got, want) << b.Frames << " frames";
    EXPECT_EQ(on.DCRemover.PosL, record.PosL);
    EXPECT_EQ(on.DCRemover.PosR, record.PosR);
    EXPECT_EQ(on.DCRemover.VelL, record.VelL);
    EXPECT_EQ(on.DCRemover.VelR, record.VelR);
  }
}

TEST_F(Render, non_finite_input_does_not_poison_later_blocks) {
  // Treated as silence: the state after the block is that of the same block with zeros there.
  test::FakeHost host2;
  TTestPlug clean(host2.Object(), 2);
  for (TTestPlug* p : {&Plug, &clean}) p->ApplyParam(5, 1, PF_Store);
  auto bad = Noise(64), zeroed = bad;
  // Sample 10 is frame 5 left and sample 21 is frame 10 right. Every state value feeds the next
  // frame, so a NaN let in once would stay in the filter.
  bad[10] = NAN;
  bad[21] = INFINITY;
  zeroed[10] = zeroed[21] = 0.0f;
  Run(bad);
  std::vector<float> out(zeroed.size());
  clean.RenderEffect(zeroed.data(), out.data(), 64);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Plug.FilterState[i], clean.FilterState[i]) << i;
  for (float v : Run(Noise(256, 5))) EXPECT_TRUE(std::isfinite(v));
}

// Short blocks approach a new target without end. The output must stay the formula's, frame
// by frame additions included, long after the steps have become too small to move anything.
TEST_F(Render, short_blocks_after_a_move_give_the_formula_for_good) {
  Plug.Center = false;
  Plug.ApplyParam(1, 600, PF_Store);
  Plug.ApplyParam(3, 700, PF_Store);
  Run(Noise(256, 3));  // at the targets
  Plug.ApplyParam(0, 300, PF_Store);
  Plug.ApplyParam(4, 100, PF_Store);

  float current[5], c[5];
  // Taken after the parameter changes but before the next render, so the copy starts from the old
  // targets just as the plug does.
  for (int k = 0; k < 5; ++k) current[k] = Plug.Currents[k];
  struct TSvf {
    float Low = 0, Band = 0, High = 0;
  } svf[2];
  for (int ch = 0; ch < 2; ++ch) {
    svf[ch].Low = Plug.FilterState[0 + ch];  // the first stage's low, band and high pairs
    svf[ch].Band = Plug.FilterState[4 + ch];
    svf[ch].High = Plug.FilterState[8 + ch];
  }
  bool reachedStall = false;
  // All lengths are below 128, so no block completes the move and the distance only shrinks.
  const int kLengths[] = {64, 1, 100, 37};
  for (int block = 0; block < 3000; ++block) {
    const int n = kLengths[block % 4];
    float inc[5];
    for (int k = 0; k < 5; ++k) {
      const float target = Plug.Targets[k].load();
      c[k] = current[k];
      // The step is fixed for the whole block from the distance at its start: 64 frames cover half
      // of that distance.
      inc[k] = (target - current[k]) * (1.0f / 128.0f);
      if (current[k] == target) inc[k] = 0.0f;
      // The block's end value is computed in one go, not taken from the frame by frame sums in c.
      // The two can round differently, so c starts again from current in each block.
      current[k] = current[k] + static_cast<float>(n) * inc[k];
      // Notes a step that is not zero yet too small to change the coefficient: at 0.5, adding
      // 2^-26 gives 0.5 back.
      reachedStall |= inc[k] != 0.0f && c[k] + inc[k] == c[k];
    }
    const std::vector<float> in = Noise(n, 11 + block);
    const std::vector<float> out = Run(in);
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 5; ++k) c[k] = c[k] + inc[k];
      for (int ch = 0; ch < 2; ++ch) {
        TSvf& s = svf[ch];
        s.Low = s.Low + c[0] * s.Band;
        s.High = in[2 * i + ch] - s.Low - c[1] * s.Band;
        s.Band = s.Band + c[0] * s.High;
        const float y = s.Low * c[2] + s.Band * c[3] + s.High * c[4];
        ASSERT_EQ(out[2 * i + ch], y) << "block " << block << " frame " << i << " channel " << ch;
      }
    }
  }
  // Without this, the test could pass without ever having met the vanishing steps it is about.
  EXPECT_TRUE(reachedStall);
}

// Settings the output checks run under: the defaults and the loop's variants.
struct TSetup {
  const char* What;
  std::vector<std::pair<int, int>> Params;
  bool Center;
  int RampCutoffTo;  // a cutoff change before the checked block, or -1
};
const TSetup kSetups[] = {
    {"defaults, CENTER off", {}, false, -1},
    {"defaults, CENTER on", {}, true, -1},
    {"ramped, CENTER off", {}, false, 300},
    {"X 2, full resonance, CENTER off", {{5, 1}, {1, 1024}}, false, -1},
    {"X 2, band and high pass, CENTER on, ramped", {{5, 1}, {3, 1024}, {0, 700}}, true, 200},
};

// Leaves RampCutoffTo to the caller, because the tests apply it at different moments: before the
// first block, or after one that builds up history.
void Configure(TTestPlug& plug, const TSetup& setup) {
  plug.HandleRequest(4, 0, 44100);
  plug.Center = setup.Center;
  for (auto [index, value] : setup.Params) plug.ApplyParam(index, value, PF_Store);
}

int CountSubnormals(const std::vector<float>& v) {
  int n = 0;
  // An exact 0 is classed as zero, not subnormal, so flushed samples are not counted.
  for (float s : v) n += std::fpclassify(s) == FP_SUBNORMAL;
  return n;
}
int CountNonFinite(const std::vector<float>& v) {
  int n = 0;
  for (float s : v) n += !std::isfinite(s);
  return n;
}

TEST_F(Render, decaying_tails_leave_no_subnormal_sample) {
  for (const TSetup& setup : kSetups) {
    test::FakeHost host;
    TTestPlug plug(host.Object(), 1);
    Configure(plug, setup);
    if (setup.RampCutoffTo >= 0) plug.ApplyParam(0, setup.RampCutoffTo, PF_Store);
    std::vector<float> in(2 * 512, 0.0f), out(in.size());
    in[0] = in[1] = 1.0f;
    int subnormals = 0;
    float smallest = 1.0f;
    for (int block = 0; block < 200; ++block) {
      plug.RenderEffect(in.data(), out.data(), 512);
      // Only the first block carries the impulse; the other 199 render silence, so what comes out
      // of them is the decaying tail.
      in[0] = in[1] = 0.0f;
      subnormals += CountSubnormals(out);
      for (float v : out)
        if (v != 0.0f) smallest = std::fmin(smallest, std::fabs(v));
    }
    EXPECT_EQ(subnormals, 0) << setup.What;
    // The DC remover's estimate decays far more slowly than the filter's tail.
    if (!setup.Center) {
      // Shows that the tail really came near the smallest normal float, about 1.18e-38. If it had
      // been cut off early, finding no subnormals would prove nothing.
      EXPECT_LT(smallest, 1e-30f) << setup.What << ": the tail reaches just above subnormals";
    }
  }
}

TEST_F(Render, subnormal_input_is_silence) {
  // Both signs, from the smallest subnormal to the largest, just below the smallest normal float.
  const float kSubnormals[] = {1.4e-45f, -1.4e-45f, 1.1754942e-38f, -5.9e-39f, 1e-40f};
  std::vector<float> in(2 * 300);
  for (size_t i = 0; i < in.size(); ++i) in[i] = i % 3 ? kSubnormals[i % 5] : 0.0f;
  for (const TSetup& setup : kSetups) {
    test::FakeHost host;
    TTestPlug plug(host.Object(), 1);
    Configure(plug, setup);
    if (setup.RampCutoffTo >= 0) plug.ApplyParam(0, setup.RampCutoffTo, PF_Store);
    // Filled with 7 so that a sample the render does not write fails the check for 0.
    std::vector<float> out(in.size(), 7.0f);
    plug.RenderEffect(in.data(), out.data(), 300);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << setup.What << ", sample " << i;
  }
}

TEST_F(Render, keeps_the_callers_floating_point_mode_and_ignores_it) {
  const auto in = Noise(700, 11);
  std::vector<float> reference(in.size());
  Plug.RenderEffect(in.data(), reference.data(), 700);
  // Round toward zero, no flush, and a sticky flag already raised.
  const unsigned callers = 0x1F80u | 0x6000u | 0x0001u;
  struct Case {
    const char* What;
    unsigned Csr;
  };
  for (const Case& c : {Case{"default", _mm_getcsr()}, Case{"round toward zero, a flag raised", callers}}) {
    test::FakeHost host;
    // A new plug for each case, so it starts from the same state as the one that made the
    // reference.
    TTestPlug plug(host.Object(), 1);
    std::vector<float> out(in.size());
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(c.Csr);
    plug.RenderEffect(in.data(), out.data(), 700);
    const unsigned after = _mm_getcsr();
    // The saved mode comes back before the checks, so they do not run with the altered rounding.
    _mm_setcsr(saved);
    // The register also holds the sticky flags, so a flag raised by the filter's own arithmetic
    // must not remain for the caller to see.
    EXPECT_EQ(after, c.Csr) << c.What;
    EXPECT_EQ(out, reference) << c.What;
  }
}

TEST_F(Render, non_finite_input_samples_are_silence) {
  struct Bad {
    float Value;
    size_t Sample;  // interleaved index
  };
  // Covers the first and the last sample of the 300 frames, one channel alone (sample 41, frame 20
  // right) and both channels of one frame (samples 200 and 201).
  const std::vector<Bad> bads = {{NAN, 0}, {INFINITY, 41}, {-INFINITY, 200}, {NAN, 201}, {-NAN, 599}};
  for (const TSetup& setup : kSetups) {
    test::FakeHost host1, host2;
    TTestPlug plug(host1.Object(), 1), clean(host2.Object(), 2);
    auto in = Noise(300, 13), zeroed = in;
    for (const Bad& b : bads) {
      in[b.Sample] = b.Value;
      zeroed[b.Sample] = 0.0f;
    }
    const auto after = Noise(300, 14);
    std::vector<float> got(in.size()), want(in.size()), gotAfter(in.size()), wantAfter(in.size());
    for (TTestPlug* p : {&plug, &clean}) {
      Configure(*p, setup);
      // Both instances render the same noise into got only to fill their state; the output is
      // overwritten below.
      p->RenderEffect(after.data(), got.data(), 300);  // some history
      if (setup.RampCutoffTo >= 0) p->ApplyParam(0, setup.RampCutoffTo, PF_Store);
    }
    plug.RenderEffect(in.data(), got.data(), 300);
    // A second block of ordinary noise shows whether anything of the bad samples stayed in the
    // state.
    plug.RenderEffect(after.data(), gotAfter.data(), 300);
    clean.RenderEffect(zeroed.data(), want.data(), 300);
    clean.RenderEffect(after.data(), wantAfter.data(), 300);
    EXPECT_EQ(CountNonFinite(got), 0) << setup.What;
    EXPECT_EQ(got, want) << setup.What;
    EXPECT_EQ(gotAfter, wantAfter) << setup.What;
  }
}

TEST_F(Render, finite_input_that_overflows_the_filter_gives_finite_output) {
  std::vector<float> in(2 * 256);
  // The sign flips from frame to frame and is the same in both channels. The values lie just under
  // the float limit of about 3.403e38, so subtracting a low of the opposite sign can already
  // overflow.
  for (size_t i = 0; i < in.size(); ++i) in[i] = (i / 2) % 2 ? 3.4e38f : -3.4e38f;
  for (const TSetup& setup : kSetups) {
    test::FakeHost host;
    TTestPlug plug(host.Object(), 1);
    Configure(plug, setup);
    std::vector<float> out(in.size());
    plug.RenderEffect(in.data(), out.data(), 256);
    EXPECT_EQ(CountNonFinite(out), 0) << setup.What;
    EXPECT_EQ(CountSubnormals(out), 0) << setup.What;
    const auto quiet = Noise(256, 3);
    // Ordinary input again: an infinity left in the state could turn into NaN here, through
    // infinity minus infinity.
    plug.RenderEffect(quiet.data(), out.data(), 256);
    EXPECT_EQ(CountNonFinite(out), 0) << setup.What << ": the next block";
  }
}

TEST_F(Render, tiny_state_values_are_flushed_after_the_block) {
  Plug.Center = false;
  Run(Noise(256));
  // Decay into the denormal range with silence; the state never holds a denormal.
  for (int i = 0; i < 2000; ++i) {
    Run(Constant(512, 0.0f));
    // The limit is 2^-24. The state is read between blocks, so within a block smaller values may
    // still occur.
    for (float v : Plug.FilterState) ASSERT_TRUE(v == 0.0f || std::fabs(v) >= 5.9604645e-8f);
  }
}

}  // namespace
}  // namespace zelko
