// The audio thread never allocates: every operator new in this program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "filter/filter_plugin.h"
#include "plugin/operation_table.h"
#include "support/counting_new.h"
#include "support/fake_host.h"
#include "vcl/application.h"

using zelko::test::gAllocations;

namespace zelko {
namespace {

// The plug and both buffers are built before the first count is read, because their own
// allocations would show up in it. X 2, Center and a cutoff change combine into eight cases.
TEST(RenderAllocations, no_heap_allocation_in_any_variant) {
  test::FakeHost host;
  TTestPlug plug(host.Object(), 1);
  plug.HandleRequest(4, 0, 48000);
  std::vector<float> in(2 * 4096, 0.25f), out(in.size());
  for (int x2 : {0, 1})
    for (bool center : {false, true})
      for (int ramp : {0, 1}) {
        plug.ApplyParam(5, x2, PF_Store);
        plug.Center = center;
        if (ramp) plug.ApplyParam(0, 100 + 7 * ramp, PF_Store);
        const long before = gAllocations.load();
        // The lengths fall on both sides of 128 frames, where a ramp goes from partial to
        // complete. 4096 frames fill the buffers, at two floats a frame.
        for (int32_t n : {1, 64, 127, 128, 4096}) plug.RenderEffect(in.data(), out.data(), n);
        plug.RenderEffect(in.data(), in.data(), 512);
        EXPECT_EQ(gAllocations.load() - before, 0) << "x2 " << x2 << " center " << center << " ramp " << ramp;
      }
}

// Its text needs no allocation, so only the report could allocate.
struct EBlockFailed : std::exception {
  const char* what() const noexcept override { return "block failed"; }
};

struct ThrowingRenderPlug : TZelkoPlugBase {
  ThrowingRenderPlug(THostObject* host, int32_t tag) : TZelkoPlugBase(host, tag) { Iface.Ops = PlugOperations(); }
  void RenderEffect(const float*, float*, int32_t) override { throw EBlockFailed(); }
};

TEST(RenderAllocations, a_render_exception_is_kept_without_allocating) {
  test::FakeHost host;
  auto* plug = new ThrowingRenderPlug(host.Object(), 1);
  TZelkoPlug* iface = plug->Interface();
  float block[8] = {};
  const long before = gAllocations.load();
  // The call goes through the operations table, which has to catch what the override throws. Four
  // stereo frames fill the eight floats.
  iface->Ops->RenderEffect(iface, block, block, 4);
  EXPECT_EQ(gAllocations.load() - before, 0);
  // The count is compared before Idle, so the report that hands the message to the host is free to
  // allocate.
  vcl::Application().Idle();
  EXPECT_EQ(host.ExceptionMessages, std::vector<std::u16string>{u"block failed"});
  iface->Ops->ReleaseInstance(iface);
}

}  // namespace
}  // namespace zelko
