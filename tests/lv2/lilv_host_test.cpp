// The LV2 bundle as a host loads it, through Debian's lilv: two rates, blocks of 0 to 4096
// frames in place and not, hostile input, independence, block-size invariance, no allocation
// in run, the host's floating-point mode and signal handlers untouched, nothing left after
// unloading.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <signal.h>
#include <xmmintrin.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/counting_new.h"

using zelko::test::gAllocations;
using zelko::test::gLiveBlocks;

namespace {

constexpr const char* kUri = "urn:zelko:filter";
constexpr int kControls = 7;  // cutoff, resonance, low pass, band pass, high pass, X 2, CENTER
constexpr float kDefaults[kControls] = {1024, 205, 1024, 0, 512, 0, 1};

// Small deterministic generator, as the validate command's.
struct TRng {
  uint64_t State;
  uint32_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(State >> 33);
  }
  float Sample() { return static_cast<float>(Next() % 20001) / 10000.0f - 1.0f; }
};

// The validate command's inputs: noise, noise with non-finite, subnormal and huge samples,
// subnormals alone, an impulse then silence.
enum InputKind { KindNoise, KindSpecials, KindSubnormals, KindImpulse, kInputKinds };

void FillInput(InputKind kind, TRng& r, float* l, float* rr, uint32_t n, bool first) {
  static const float kSpecials[] = {NAN, -NAN, INFINITY, -INFINITY, 1.4e-45f, -1.1754942e-38f, 3.4028235e38f, -3.4e38f};
  for (uint32_t i = 0; i < n; ++i)
    for (float* s : {l + i, rr + i}) switch (kind) {
        case KindNoise:
          *s = r.Sample();
          break;
        case KindSpecials:
          *s = r.Next() % 8 == 0 ? kSpecials[r.Next() % 8] : r.Sample();
          break;
        case KindSubnormals:
          *s = static_cast<float>(r.Next() & 0x7FFFFF) * 1.4e-45f * (r.Next() & 1 ? 1.0f : -1.0f);
          break;
        default:
          *s = first && i == 0 ? 1.0f : 0.0f;
          break;
      }
}

bool Clean(const float* v, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || std::fpclassify(v[i]) == FP_SUBNORMAL) return false;
  return true;
}

struct TWorld {
  LilvWorld* World = lilv_world_new();
  const LilvPlugin* Plugin = nullptr;
  TWorld() {
    LilvNode* bundle = lilv_new_file_uri(World, nullptr, ZELKO_LV2_BUNDLE "/");
    lilv_world_load_bundle(World, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(World, kUri);
    Plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(World), uri);
    lilv_node_free(uri);
  }
  ~TWorld() { lilv_world_free(World); }
};

// One instance with its own port buffers; Run renders left/right in place or into outputs.
struct TInstance {
  LilvInstance* Instance = nullptr;
  float Controls[kControls];
  std::vector<float> InL, InR, OutL, OutR;

  TInstance(const TWorld& w, double rate, const LV2_Feature* const* features = nullptr, size_t frames = 4096)
      : InL(frames), InR(frames), OutL(frames), OutR(frames) {
    std::memcpy(Controls, kDefaults, sizeof Controls);
    Instance = lilv_plugin_instantiate(w.Plugin, rate, features);
    if (!Instance) return;
    for (uint32_t k = 0; k < kControls; ++k) lilv_instance_connect_port(Instance, 4 + k, &Controls[k]);
    lilv_instance_activate(Instance);
  }
  ~TInstance() {
    if (!Instance) return;
    lilv_instance_deactivate(Instance);
    lilv_instance_free(Instance);
  }

  // Input in InL/InR; the output lands in OutL/OutR, computed in the inputs' own buffers when
  // inPlace.
  void Run(uint32_t n, bool inPlace) {
    if (inPlace) {
      Connect(InL.data(), InR.data(), InL.data(), InR.data());
      lilv_instance_run(Instance, n);
      std::memcpy(OutL.data(), InL.data(), n * sizeof(float));
      std::memcpy(OutR.data(), InR.data(), n * sizeof(float));
    } else {
      Connect(InL.data(), InR.data(), OutL.data(), OutR.data());
      lilv_instance_run(Instance, n);
    }
  }
  void Connect(float* il, float* ir, float* ol, float* orr) {
    lilv_instance_connect_port(Instance, 0, il);
    lilv_instance_connect_port(Instance, 1, ir);
    lilv_instance_connect_port(Instance, 2, ol);
    lilv_instance_connect_port(Instance, 3, orr);
  }
};

std::string Maps() {
  std::ifstream f("/proc/self/maps");
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

const uint32_t kBlocks[] = {0, 1, 2, 3, 63, 64, 127, 128, 129, 256, 500, 1024, 2047, 4096, 0, 7, 4095, 4096};

TEST(Lv2Host, the_bundle_loads_with_its_eleven_ports) {
  TWorld w;
  ASSERT_NE(w.Plugin, nullptr);
  EXPECT_EQ(lilv_plugin_get_num_ports(w.Plugin), 11u);
  LilvNode* name = lilv_plugin_get_name(w.Plugin);
  EXPECT_STREQ(lilv_node_as_string(name), "Zelko Filter");
  lilv_node_free(name);
}

// Both rates, every input kind, CENTER on and off, X 2 off and on, in place and not: no
// output sample is non-finite or subnormal.
TEST(Lv2Host, output_is_clean_for_every_input_at_both_rates) {
  TWorld w;
  ASSERT_NE(w.Plugin, nullptr);
  TRng r{7};
  for (double rate : {44100.0, 48000.0})
    for (int kind = 0; kind < kInputKinds; ++kind)
      for (int setting = 0; setting < 4; ++setting) {
        TInstance in(w, rate);
        ASSERT_NE(in.Instance, nullptr);
        in.Controls[1] = 1024;          // the least damping
        in.Controls[5] = setting & 1;   // X 2
        in.Controls[6] = setting >> 1;  // CENTER
        bool clean = true, first = true;
        int pass = 0;
        for (uint32_t n : kBlocks) {
          FillInput(static_cast<InputKind>(kind), r, in.InL.data(), in.InR.data(), n, first);
          first &= n == 0;
          in.Run(n, (pass++ & 1) != 0);
          clean &= Clean(in.OutL.data(), n) && Clean(in.OutR.data(), n);
        }
        EXPECT_TRUE(clean) << "rate " << rate << " input kind " << kind << " setting " << setting;
      }
}

// A block of the whole length against the same frames in blocks of 0 to 4096, in place and
// not, once the controls have settled: bit for bit the same.
TEST(Lv2Host, blocks_of_any_size_give_one_blocks_output_while_no_control_moves) {
  TWorld w;
  ASSERT_NE(w.Plugin, nullptr);
  const float settings[][kControls] = {
      {1024, 205, 1024, 0, 512, 0, 1}, {300, 800, 1024, 0, 512, 1, 1}, {700, 1024, 0, 700, 200, 0, 0}};
  for (double rate : {44100.0, 48000.0})
    for (const auto& s : settings) {
      TInstance pieces(w, rate), whole(w, rate);
      ASSERT_TRUE(pieces.Instance && whole.Instance);
      std::memcpy(pieces.Controls, s, sizeof s);
      std::memcpy(whole.Controls, s, sizeof s);
      TRng r{11};
      // The ramps reach their targets within a block of 128 frames or more.
      for (TInstance* p : {&pieces, &whole}) {
        TRng same = r;
        FillInput(KindNoise, same, p->InL.data(), p->InR.data(), 1024, false);
        p->Run(1024, false);
      }
      std::vector<float> inL, inR, outL, outR;
      int pass = 0;
      for (uint32_t n : kBlocks) {
        FillInput(KindNoise, r, pieces.InL.data(), pieces.InR.data(), n, false);
        inL.insert(inL.end(), pieces.InL.begin(), pieces.InL.begin() + n);
        inR.insert(inR.end(), pieces.InR.begin(), pieces.InR.begin() + n);
        pieces.Run(n, (pass++ & 1) != 0);
        outL.insert(outL.end(), pieces.OutL.begin(), pieces.OutL.begin() + n);
        outR.insert(outR.end(), pieces.OutR.begin(), pieces.OutR.begin() + n);
      }
      const uint32_t total = static_cast<uint32_t>(inL.size());
      whole.InL = inL, whole.InR = inR, whole.OutL.assign(total, 7.0f), whole.OutR.assign(total, 7.0f);
      whole.Run(total, false);
      EXPECT_EQ(std::memcmp(whole.OutL.data(), outL.data(), total * sizeof(float)), 0) << rate;
      EXPECT_EQ(std::memcmp(whole.OutR.data(), outR.data(), total * sizeof(float)), 0) << rate;
    }
}

// The host's URID map and options, as a host that bounds its blocks hands them over.
struct TBlockBound {
  std::map<std::string, LV2_URID> Ids;
  LV2_URID_Map Map{this, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                     auto& ids = static_cast<TBlockBound*>(h)->Ids;
                     return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
                   }};
  int32_t MaxBlock;
  LV2_Options_Option Options[2] = {};
  LV2_Feature MapFeature{LV2_URID__map, &Map}, OptionsFeature{LV2_OPTIONS__options, Options};
  const LV2_Feature* Features[3] = {&MapFeature, &OptionsFeature, nullptr};
  explicit TBlockBound(int32_t maxBlock) : MaxBlock(maxBlock) {
    Options[0] = {LV2_OPTIONS_INSTANCE,         0,        Map.map(this, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
                  Map.map(this, LV2_ATOM__Int), &MaxBlock};
  }
};

// Every block renders in one piece, whatever the host says of its largest: a control's ramp
// spans the whole block, as behind the binary interface, and a run in two pieces differs.
TEST(Lv2Host, a_long_block_renders_in_one_piece) {
  TWorld w;
  ASSERT_NE(w.Plugin, nullptr);
  constexpr uint32_t kFrames = 12000, kFirst = 4096;
  TBlockBound bound(kFrames);
  TInstance bounded(w, 48000, bound.Features, kFrames), unbounded(w, 48000, nullptr, kFrames),
      pieces(w, 48000, nullptr, kFrames);
  ASSERT_TRUE(bounded.Instance && unbounded.Instance && pieces.Instance);
  for (TInstance* p : {&bounded, &unbounded, &pieces}) {
    TRng r{17};
    FillInput(KindNoise, r, p->InL.data(), p->InR.data(), kFrames, false);
    p->Run(256, false);
    p->Controls[0] = 100;  // the ramp from 1024 down
    if (p != &pieces) {
      p->Run(kFrames, true);
      continue;
    }
    p->Run(kFirst, true);
    p->Connect(p->InL.data() + kFirst, p->InR.data() + kFirst, p->InL.data() + kFirst, p->InR.data() + kFirst);
    lilv_instance_run(p->Instance, kFrames - kFirst);
    std::memcpy(p->OutL.data(), p->InL.data(), kFrames * sizeof(float));
    std::memcpy(p->OutR.data(), p->InR.data(), kFrames * sizeof(float));
  }
  for (TInstance* p : {&bounded, &unbounded, &pieces})
    EXPECT_TRUE(Clean(p->OutL.data(), kFrames) && Clean(p->OutR.data(), kFrames));
  EXPECT_EQ(std::memcmp(bounded.OutL.data(), unbounded.OutL.data(), kFrames * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(bounded.OutR.data(), unbounded.OutR.data(), kFrames * sizeof(float)), 0);
  EXPECT_NE(std::memcmp(unbounded.OutL.data(), pieces.OutL.data(), kFrames * sizeof(float)), 0);
}

// Two instances at different rates and settings, run in turns, each give what one alone
// gives.
TEST(Lv2Host, two_instances_are_independent) {
  TWorld w;
  ASSERT_NE(w.Plugin, nullptr);
  auto runA = [&](TInstance& a, TRng& r, int block, std::vector<float>& out) {
    const uint32_t n = kBlocks[block];
    if (block == 5) a.Controls[0] = 200;  // automation half way
    FillInput(KindNoise, r, a.InL.data(), a.InR.data(), n, false);
    a.Run(n, false);
    out.insert(out.end(), a.OutL.begin(), a.OutL.begin() + n);
    out.insert(out.end(), a.OutR.begin(), a.OutR.begin() + n);
  };
  std::vector<float> together, alone;
  {
    TInstance a(w, 44100), b(w, 48000);
    ASSERT_TRUE(a.Instance && b.Instance);
    b.Controls[0] = 100, b.Controls[1] = 1024, b.Controls[5] = 1, b.Controls[6] = 0;
    TRng ra{3}, rb{5};
    for (int k = 0; k < static_cast<int>(std::size(kBlocks)); ++k) {
      runA(a, ra, k, together);
      FillInput(KindSpecials, rb, b.InL.data(), b.InR.data(), kBlocks[k], false);
      b.Run(kBlocks[k], true);
      b.Controls[0] = static_cast<float>(k * 50);
    }
  }
  {
    TInstance a(w, 44100);
    ASSERT_NE(a.Instance, nullptr);
    TRng ra{3};
    for (int k = 0; k < static_cast<int>(std::size(kBlocks)); ++k) runA(a, ra, k, alone);
  }
  ASSERT_EQ(together.size(), alone.size());
  EXPECT_EQ(std::memcmp(together.data(), alone.data(), alone.size() * sizeof(float)), 0);
}

// run allocates nothing, whatever the controls do between blocks (X 2 and CENTER flipping,
// values between the integers, outside the range, NaN), and leaves the host's SSE mode as
// it found it.
TEST(Lv2Host, run_allocates_nothing_and_keeps_the_hosts_floating_point_mode) {
  TWorld w;
  ASSERT_NE(w.Plugin, nullptr);
  TInstance in(w, 48000);
  ASSERT_NE(in.Instance, nullptr);
  TRng r{9};
  const unsigned hostMode = (_mm_getcsr() & ~0xE03Fu) | 0x6000u;  // round toward zero, no flush
  const unsigned saved = _mm_getcsr();
  long allocations = 0;
  bool modeKept = true;
  unsigned leftMode = 0;
  int pass = 0;
  for (int round = 0; round < 4; ++round)
    for (uint32_t n : kBlocks) {
      in.Controls[0] = static_cast<float>(r.Next() % 1100) - 30.0f + 0.25f * (r.Next() % 4);
      in.Controls[1] = r.Next() % 5 == 0 ? NAN : static_cast<float>(r.Next() % 1025);
      in.Controls[3] = static_cast<float>(r.Next() % 1025);
      in.Controls[5] = static_cast<float>(r.Next() & 1);
      in.Controls[6] = static_cast<float>(r.Next() & 1);
      FillInput(KindNoise, r, in.InL.data(), in.InR.data(), n, false);
      _mm_setcsr(hostMode);
      const long before = gAllocations.load();
      in.Run(n, (pass++ & 1) != 0);
      allocations += gAllocations.load() - before;
      if (modeKept && _mm_getcsr() != hostMode) leftMode = _mm_getcsr();
      modeKept &= _mm_getcsr() == hostMode;
      _mm_setcsr(saved);
    }
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(modeKept) << std::hex << "the host's " << hostMode << ", left " << leftMode;
}

// Loading, running and unloading installs no handler for the process and leaves none of our
// libraries mapped.
TEST(Lv2Host, unloading_leaves_nothing_behind) {
  const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE};
  struct sigaction before[6], after[6];
  for (int k = 0; k < 6; ++k) sigaction(signals[k], nullptr, &before[k]);
  const std::terminate_handler terminate = std::get_terminate();
  for (int round = 0; round < 2; ++round) {
    TWorld w;
    ASSERT_NE(w.Plugin, nullptr);
    {
      TInstance a(w, 44100), b(w, 48000);
      ASSERT_TRUE(a.Instance && b.Instance);
      a.Run(256, false);
      b.Run(256, true);
      EXPECT_NE(Maps().find("zelko_filter.so"), std::string::npos);
    }
  }
  for (int k = 0; k < 6; ++k) {
    sigaction(signals[k], nullptr, &after[k]);
    EXPECT_EQ(before[k].sa_handler, after[k].sa_handler) << "signal " << signals[k];
  }
  EXPECT_EQ(std::get_terminate(), terminate);
  const std::string maps = Maps();
  for (const char* lib : {"zelko_filter.so", "libzelko_platform.so", "dsp_ippv2.so", "RizazAdivAzore.so"})
    EXPECT_EQ(maps.find(lib), std::string::npos) << lib << " is still mapped";
}

// What the library makes for itself (the framework's application, screen, fonts, hooks and
// settings tables, and those of the platform library loaded with it) goes with each unload:
// after the first loads, every further load, use and unload gives back every block it took.
TEST(Lv2Host, every_load_and_unload_gives_back_every_block) {
  auto cycle = [] {
    TWorld w;
    ASSERT_NE(w.Plugin, nullptr);
    TInstance a(w, 48000);
    ASSERT_NE(a.Instance, nullptr);
    a.Run(256, false);
  };
  for (int round = 0; round < 2; ++round) cycle();
  const long before = gLiveBlocks.load();
  for (int round = 0; round < 20; ++round) cycle();
  EXPECT_EQ(gLiveBlocks.load(), before) << "blocks left by 20 loads and unloads";
}

// Two copies of the bundle loaded side by side, as two hosts' plug-in folders in one process
// would: each copy's library is its own, their instances agree, and both unload completely.
TEST(Lv2Host, two_bundles_loaded_at_once_stay_independent_and_unload) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("zelko-lv2-copies-" + std::to_string(getpid()));
  std::vector<void*> libraries;
  std::vector<std::vector<float>> outputs;
  {
    struct TCopy {
      void* Library;
      const LV2_Descriptor* Descriptor;
      LV2_Handle Handle;
    };
    std::vector<TCopy> copies;
    for (const char* name : {"a", "b"}) {
      const fs::path dir = base / name / "zelko-filter.lv2";
      fs::create_directories(dir);
      fs::copy(ZELKO_LV2_BUNDLE, dir, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
      void* library = dlopen((dir / "zelko_filter.so").c_str(), RTLD_NOW | RTLD_LOCAL);
      ASSERT_NE(library, nullptr) << dlerror();
      auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
      ASSERT_NE(entry, nullptr);
      const LV2_Descriptor* d = entry(0);
      ASSERT_TRUE(d && entry(1) == nullptr);
      EXPECT_STREQ(d->URI, kUri);
      const LV2_Handle h = d->instantiate(d, 48000, (dir.string() + "/").c_str(), nullptr);
      ASSERT_NE(h, nullptr);
      copies.push_back({library, d, h});
    }
    EXPECT_NE(copies[0].Descriptor, copies[1].Descriptor) << "the two copies share one library";
    float controls[kControls];
    std::memcpy(controls, kDefaults, sizeof controls);
    controls[0] = 400, controls[5] = 1;
    for (const TCopy& c : copies) {
      TRng r{21};
      std::vector<float> l(512), rr(512), out(2 * 512);
      for (uint32_t k = 0; k < kControls; ++k) c.Descriptor->connect_port(c.Handle, 4 + k, &controls[k]);
      c.Descriptor->connect_port(c.Handle, 0, l.data());
      c.Descriptor->connect_port(c.Handle, 1, rr.data());
      c.Descriptor->connect_port(c.Handle, 2, out.data());
      c.Descriptor->connect_port(c.Handle, 3, out.data() + 512);
      c.Descriptor->activate(c.Handle);
      for (int b = 0; b < 8; ++b) {
        FillInput(KindNoise, r, l.data(), rr.data(), 512, false);
        c.Descriptor->run(c.Handle, 512);
      }
      outputs.push_back(out);
    }
    for (const TCopy& c : copies) {
      c.Descriptor->deactivate(c.Handle);
      c.Descriptor->cleanup(c.Handle);
      libraries.push_back(c.Library);
    }
  }
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0], outputs[1]);
  for (void* library : libraries) dlclose(library);
  fs::remove_all(base);
  const std::string maps = Maps();
  for (const char* lib : {"zelko_filter.so", "libzelko_platform.so", "dsp_ippv2.so"})
    EXPECT_EQ(maps.find(lib), std::string::npos) << lib << " is still mapped";
}

}  // namespace
