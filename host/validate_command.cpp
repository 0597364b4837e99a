// validate: a conformance run through the binary interface only, as a demanding host would
// drive the plug-in. Every check counts as one result.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "commands.h"

namespace zelkohost {

using namespace zelko;

namespace {

// A small deterministic generator, the same in every build.
struct Rng {
  // Any seed works, zero included, because each draw first adds a constant and then mixes a copy;
  // State itself is only a counter.
  uint64_t State;
  uint32_t Next() {
    State += 0x9E3779B97F4A7C15ull;
    uint64_t z = State;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
  }
  // Both ends are included: Range(-2, 8) takes a remainder of 11 and gives -2 to 8. The span hi -
  // lo + 1 must fit an int32_t.
  int32_t Range(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(Next() % static_cast<uint32_t>(hi - lo + 1));
  }
  // Uses 24 bits, which a float holds exactly: 0 gives -1 and 0xFFFFFF gives just under 1. The
  // smallest nonzero result is 2^-23 in size, so it is never subnormal.
  float Sample() { return static_cast<float>(Next() & 0xFFFFFF) / 8388608.0f - 1.0f; }
};

// Both tables are picked from with Next() % 10, so a changed length needs the same change at each
// use.
const int32_t kBlockSizes[] = {0, 1, 7, 64, 127, 128, 129, 512, 4096, 8192};
const int32_t kRates[] = {8000, 11025, 22050, 44100, 48000, 88200, 96000, 176400, 192000, 384000};
constexpr int kParams = 6;
// Agrees with the table behind RangeOf and must change along with it, since Expected scales by
// this value.
int32_t RangeMax(int32_t index) { return index == 5 ? 1 : 1024; }

// Runs groups of checks on fresh instances and counts the results. The groups draw from one shared
// generator in a fixed order, so adding or removing a draw changes the inputs of everything after
// it.
class Validator {
 public:
  Validator(Context& ctx, uint64_t seed, int rounds) : Ctx(ctx), R{seed}, Rounds(rounds) {}

  void Check(bool ok, const std::string& what) {
    if (ok) {
      ++Passed;
    } else {
      ++Failed;
      // Only the first 20 failures are printed; later ones still count.
      if (Failed <= 20) std::fprintf(stderr, "validate: FAILED %s\n", what.c_str());
    }
  }

  static int32_t RandomValue(Rng& r) {
    switch (r.Next() % 6) {
      case 0:
        return r.Range(0, 1024);
      case 1:
        return r.Range(0, 1);
      case 2:
        return r.Range(-100000, 100000);
      case 3:
        // The shift leaves bit 0 empty and the second draw fills it, so every 32-bit pattern can
        // occur.
        return static_cast<int32_t>(r.Next() << 1) ^ static_cast<int32_t>(r.Next() & 1);
      case 4:
        // 1 << 30 is full scale for a normalized value, see Expected.
        return r.Range(0, 1 << 30);
      default:
        return r.Next() & 1 ? INT32_MAX : INT32_MIN;
    }
  }

  // What ApplyParam must return, and the stored value it must leave.
  static int32_t Expected(int32_t index, int32_t value, int32_t flags, int32_t* stored) {
    // An unknown index returns the value as given, unscaled even with PF_Normalized, and stores
    // nothing.
    if (index < 0 || index >= kParams) return value;
    if (flags & PF_Normalized) {
      // As a float the factor is exactly 2^-30, so 1 << 29 is half scale and gives 512 for index
      // 0. For index 5 it comes to 0.5, which the default rounding mode takes to the even
      // neighbour, 0.
      const double v = std::nearbyint(static_cast<double>(value) * 9.313226e-10f * RangeMax(index));
      value = static_cast<int32_t>(v);
    }
    // Store wins when both flags are set. A fetch ignores the value passed in, and with neither
    // flag the value, scaled if asked, comes back without being kept.
    if (flags & PF_Store) {
      stored[index] = value;
    } else if (flags & PF_Fetch) {
      value = stored[index];
    }
    return value;
  }

  void Automation() {
    Instance plug(Ctx.Library(), Ctx.Host, 1);
    // What a new instance must hold already: a fetch that comes before any store is compared with
    // these numbers.
    int32_t stored[kParams] = {1024, 205, 1024, 0, 512, 0};
    for (int round = 0; round < Rounds; ++round) {
      bool ok = true;
      for (int k = 0; k < 32; ++k) {
        // Reaches two indexes below the valid 0 to 5 and three above, with every combination of
        // the six lowest flag bits.
        const int32_t index = R.Range(-2, 8), value = RandomValue(R), flags = R.Range(0, 63);
        const int32_t want = Expected(index, value, flags, stored);
        const int32_t got = plug.Apply(index, value, flags);
        if (got != want) {
          ok = false;
          std::fprintf(stderr, "validate: ApplyParam(%d, %d, 0x%x) = %d, expected %d\n", index, value, flags, got,
                       want);
        }
      }
      // Reading back all parameters shows a call that changed one it was not addressed to.
      for (int32_t i = 0; i < kParams; ++i) ok &= plug.Apply(i, 0, PF_Fetch) == stored[i];
      Check(ok, "random automation round " + std::to_string(round));
    }
  }

  std::vector<float> Noise(size_t frames) {
    std::vector<float> v(frames * 2);
    for (auto& s : v) s = R.Sample();
    return v;
  }

  // What a host may demand of every output sample: finite and not subnormal.
  static bool Clean(const float* v, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!std::isfinite(v[i]) || std::fpclassify(v[i]) == FP_SUBNORMAL) return false;
    return true;
  }
  static bool Clean(const std::vector<float>& v) { return Clean(v.data(), v.size()); }

  // Input a careless source delivers: noise with infinities, NaNs, subnormals and the largest
  // finite values among it, subnormals alone, or an impulse whose tail decays through the
  // subnormal range in the blocks after it.
  enum InputKind { KindNoise, KindSpecials, KindSubnormals, KindImpulse, kInputKinds };
  static constexpr const char* kKindNames[kInputKinds] = {"noise", "noise with non-finite and subnormal samples",
                                                          "subnormals", "an impulse then silence"};
  // Returns interleaved stereo, two floats per frame. The impulse goes into the first block only,
  // so later blocks carry nothing but the plug-in's tail; a first block of zero frames has no room
  // for it and the whole round stays silent.
  std::vector<float> Input(InputKind kind, size_t frames, bool first) {
    if (kind == KindNoise) return Noise(frames);
    std::vector<float> v(frames * 2, 0.0f);
    if (kind == KindImpulse) {
      if (first && !v.empty()) v[0] = v[1] = 1.0f;
      return v;
    }
    const float kSpecials[] = {NAN, -NAN, INFINITY, -INFINITY, 1.4e-45f, -1.1754942e-38f, 3.4028235e38f, -3.4e38f};
    for (auto& s : v) {
      if (kind == KindSubnormals)
        s = static_cast<float>(R.Next() & 0x7FFFFF) * 1.4e-45f * (R.Next() & 1 ? 1.0f : -1.0f);
      else
        s = R.Next() % 8 == 0 ? kSpecials[R.Next() % 8] : R.Sample();
    }
    return v;
  }

  // Changes about one parameter in three. The generator comes from the caller, so two equal copies
  // give two instances the same settings.
  static void RandomSettings(const Instance& plug, Rng& r) {
    for (int32_t i = 0; i < kParams; ++i)
      if (r.Next() % 3 == 0) plug.Apply(i, RandomValue(r), PF_Store | (r.Next() & 1 ? PF_Normalized : 0));
  }

  void Rendering() {
    for (int round = 0; round < Rounds; ++round) {
      Instance separate(Ctx.Library(), Ctx.Host, 2);
      Instance inPlace(Ctx.Library(), Ctx.Host, 3);
      const int32_t rate = kRates[R.Next() % 10];
      const auto kind = static_cast<InputKind>(R.Next() % kInputKinds);
      bool clean = true, same = true;
      for (const Instance* p : {&separate, &inPlace}) p->Request(PR_SampleRate, 0, rate);
      if (R.Next() & 1) {
        // CENTER off, so nothing but the filter stands between its tail and the output.
        const std::vector<uint8_t> centerOff = {2, 0, 0, 0, 0, 4, 0, 0, 205, 0, 0, 0, 0, 4, 0,
                                                0, 0, 0, 0, 0, 0, 2, 0, 0,   0, 0, 0, 0, 0};
        for (const Instance* p : {&separate, &inPlace}) p->LoadState(centerOff);
      }
      // Both instances get the same history; one renders in place.
      const uint64_t settingsSeed = R.Next();
      for (int b = 0; b < 6; ++b) {
        const int32_t n = kBlockSizes[R.Next() % 10];
        // Two copies in the same state keep the instances in step, and adding b gives each block
        // settings of its own.
        Rng first{settingsSeed + static_cast<uint64_t>(b)}, second = first;
        RandomSettings(separate, first);
        RandomSettings(inPlace, second);
        auto in = Input(kind, static_cast<size_t>(n), b == 0);
        // A sample the plug-in leaves unwritten stays at 7, which is finite and so shows only in
        // the comparison with the in-place result.
        std::vector<float> out(in.size(), 7.0f);
        // Has to come first, since the in-place call overwrites the input both share.
        separate.Render(in.data(), out.data(), n);
        inPlace.Render(in.data(), in.data(), n);
        clean &= Clean(out);
        // Bit for bit: a NaN would never compare equal, and -0 would pass for +0.
        same &= out.empty() || std::memcmp(out.data(), in.data(), out.size() * sizeof(float)) == 0;
      }
      Check(clean, "output finite and without subnormals at " + std::to_string(rate) + " Hz for " + kKindNames[kind] +
                       ", round " + std::to_string(round));
      Check(same, "in-place output equals separate buffers, round " + std::to_string(round));
    }
  }

  void States() {
    for (int round = 0; round < Rounds; ++round) {
      Instance a(Ctx.Library(), Ctx.Host, 4);
      RandomSettings(a, R);
      if (R.Next() & 1)
        a.LoadState({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0});
      const auto saved = a.SaveState();
      Instance b(Ctx.Library(), Ctx.Host, 5);
      b.LoadState(saved);
      // Equal bytes from a second instance show that loading restores all that saving wrote.
      Check(b.SaveState() == saved && saved.size() == 29, "state round trip, round " + std::to_string(round));

      // A corrupted block: cut short, a later version, or random bytes.
      std::vector<uint8_t> bad = saved;
      const uint32_t kind = R.Next() % 3;
      // Leaves 0 to 28 bytes, always short of the full 29.
      if (kind == 0) bad.resize(R.Next() % 29);
      if (kind == 1) bad[0] = static_cast<uint8_t>(R.Range(3, 255));
      if (kind == 2)
        for (auto& byte : bad) byte = static_cast<uint8_t>(R.Next());
      const auto before = b.SaveState();
      b.LoadState(bad);
      const auto after = b.SaveState();
      // Reads the first four bytes, lowest first, so 2, 0, 0, 0 is version 2. The top byte is made
      // unsigned before the shift to keep it out of an int's sign bit. A block too short to hold a
      // version gets 99 and so counts as one to be ignored.
      const int32_t version =
          bad.size() >= 4
              ? static_cast<int32_t>(bad[0] | bad[1] << 8 | bad[2] << 16 | static_cast<uint32_t>(bad[3]) << 24)
              : 99;
      // Versions below 2, negative ones from random bytes included, need only 28 bytes. A block
      // that is ignored must leave the state as it was; one that may be accepted has only to keep
      // the saved size and render clean output.
      const size_t needed = version >= 2 ? 29 : 28;
      const bool ignored = version > 2 || bad.size() < needed;
      bool ok = after.size() == 29;
      if (ignored) ok &= after == before;
      auto in = Noise(256);
      std::vector<float> out(in.size());
      b.Render(in.data(), out.data(), 256);
      Check(ok && Clean(out),
            "corrupted state block (kind " + std::to_string(kind) + "), round " + std::to_string(round));
    }
  }

  void ManyInstances() {
    std::vector<std::unique_ptr<Instance>> all;
    for (int i = 0; i < 64; ++i) all.push_back(std::make_unique<Instance>(Ctx.Library(), Ctx.Host, 100 + i));
    bool ok = true;
    std::vector<int32_t> cutoff(64);
    for (int step = 0; step < 64 * 8; ++step) {
      const size_t k = R.Next() % 64;
      const int32_t v = R.Range(0, 1024);
      all[k]->Apply(0, v, PF_Store);
      cutoff[k] = v;
      auto in = Noise(64);
      // Renders on an instance picked separately from the one just changed, so calls to different
      // instances mix.
      all[R.Next() % 64]->Render(in.data(), in.data(), 64);
      ok &= Clean(in);
    }
    for (size_t k = 0; k < 64; ++k)
      if (cutoff[k]) ok &= all[k]->Apply(0, 0, PF_Fetch) == cutoff[k];
    for (size_t k = 0; k < 64; ++k) ok &= all[k]->Raw()->InstanceTag == static_cast<int32_t>(100 + k);
    // Release in a shuffled order.
    while (!all.empty()) all.erase(all.begin() + static_cast<long>(R.Next() % all.size()));
    Check(ok, "64 instances with interleaved calls");
  }

  void Concurrency() {
    Instance plug(Ctx.Library(), Ctx.Host, 6);
    plug.Request(PR_SampleRate, 0, 48000);
    std::atomic<bool> stop{false}, clean{true};
    std::atomic<int> blocks{0};
    // The audio thread gets a generator of its own, because R has no locking and stays in use on
    // this thread.
    const uint64_t audioSeed = R.Next();
    std::thread audio([&] {
      Rng local{audioSeed};
      // Room for the largest block size, 8192 stereo frames, so nothing is allocated while
      // rendering.
      std::vector<float> buf(2 * 8192);
      while (!stop.load()) {
        const int32_t n = kBlockSizes[local.Next() % 10];
        for (int32_t i = 0; i < 2 * n; ++i) buf[static_cast<size_t>(i)] = local.Sample();
        plug.Render(buf.data(), buf.data(), n);
        if (!Clean(buf.data(), 2 * static_cast<size_t>(n))) clean = false;
        ++blocks;
      }
    });
    const std::vector<uint8_t> state = plug.SaveState();
    for (int i = 0; i < Rounds * 20; ++i) {
      RandomSettings(plug, R);
      if (i % 7 == 0) plug.LoadState(state);
      if (i % 11 == 0) plug.Request(PR_SampleRate, 0, kRates[R.Next() % 10]);
    }
    // Let the audio thread run at least a few blocks after the last change.
    const int seen = blocks.load();
    while (blocks.load() < seen + 4) std::this_thread::yield();
    stop = true;
    // Must come before clean is read and before plug, which the thread uses, is released.
    audio.join();
    Check(clean.load(), "rendering on a second thread while parameters and state change");
  }

  int Run() {
    Ctx.Host.Quiet = true;
    Automation();
    Rendering();
    States();
    ManyInstances();
    Concurrency();
    // Taken last, when every group has also released its instances, so exceptions from releasing
    // count too.
    const size_t escaped = Ctx.Host.Exceptions.size();
    Check(escaped == 0, "no exception reported (" + std::to_string(escaped) + " were)");
    std::printf("%d passed, %d failed\n", Passed, Failed);
    return Failed == 0 ? 0 : 1;
  }

 private:
  Context& Ctx;
  Rng R;
  int Rounds;
  int Passed = 0, Failed = 0;
};

int RunValidate(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  const auto seeds = TakeOption(args, "--seed");
  const auto rounds = TakeOption(args, "--rounds");
  RejectLeftovers(args);
  // The last of several --seed options wins, and a negative number wraps to a large unsigned seed.
  const uint64_t seed = seeds.empty() ? 1 : static_cast<uint64_t>(ParseInt(seeds.back(), "seed"));
  const int n = rounds.empty() ? 50 : ParseInt(rounds.back(), "rounds");
  // Without a round, three of the groups would check nothing and the run could still pass.
  if (n <= 0) throw UsageError("rounds must be positive");
  return Validator(ctx, seed, n).Run();
}

}  // namespace

// A const at namespace scope is private to its source file by default; extern lets main.cpp link
// to it.
extern const Command kValidateCommand = {"validate", "validate [--seed N] [--rounds N]", RunValidate};

}  // namespace zelkohost
