/*
 * Checks how a plug-in instance writes its state to a COM-style stream and reads it back through
 * TransferState, where true saves and false loads. Save and Load wrap that call around a memory
 * stream, while Block builds blocks by hand: a version, 32-bit values and an optional tail for the
 * flags byte. The tests then look at the instance's values, Center, coefficients and filter-clear
 * requests. HostStream replaces the memory stream where the reported read count matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/filter_plugin.h"
#include "platform/com_stream.h"
#include "support/fake_host.h"

namespace zelko {
namespace {

std::vector<uint8_t> Save(TTestPlug& plug) {
  IStreamShape* s = platform::CreateMemoryStream({});
  plug.TransferState(s, true);
  auto bytes = platform::MemoryStreamBytes(s);
  s->Ops->Release(s);
  return bytes;
}

void Load(TTestPlug& plug, const std::vector<uint8_t>& bytes) {
  IStreamShape* s = platform::CreateMemoryStream(bytes);
  plug.TransferState(s, false);
  s->Ops->Release(s);
}

// Lays numbers out low byte first whatever the machine's own order; 205 becomes CD 00 00 00. The
// cast to unsigned keeps the shifts well defined for negative values. With six values and one tail
// byte the block is 4 + 24 + 1 = 29 bytes.
std::vector<uint8_t> Block(int32_t version, std::vector<int32_t> values, std::vector<uint8_t> tail = {}) {
  std::vector<uint8_t> b;
  auto put = [&](int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  };
  put(version);
  for (int32_t v : values) put(v);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

struct State : testing::Test {
  test::FakeHost Host;
  TTestPlug Plug{Host.Object(), 1};
  std::vector<int32_t> Values() { return std::vector<int32_t>(Plug.ParamValues, Plug.ParamValues + 6); }
};

TEST_F(State, fresh_instance_saves_the_29_bytes) {
  // Version 2, then 1024 (00 04), 205 (CD), 1024, 0, 512 (00 02) and 0, then the flags byte with
  // bit 0 set for Center.
  const std::vector<uint8_t> expected = {0x02, 0,    0, 0, 0x00, 0x04, 0,    0, 0xCD, 0,    0, 0, 0x00, 0x04, 0,
                                         0,    0x00, 0, 0, 0,    0x00, 0x02, 0, 0,    0x00, 0, 0, 0,    0x01};
  EXPECT_EQ(Save(Plug), expected);
}

TEST_F(State, round_trip_restores_values_center_and_coefficients) {
  Load(Plug, Block(2, {100, 900, 3, 4, 5, 1}, {0}));
  EXPECT_EQ(Values(), (std::vector<int32_t>{100, 900, 3, 4, 5, 1}));
  EXPECT_FALSE(Plug.Center.load());
  EXPECT_TRUE(Plug.X2());
  // 900 / 1024 is 0.87890625, so the expected target is 1 - 0.703125 = 0.296875.
  EXPECT_FLOAT_EQ(Plug.Targets[1].load(), static_cast<float>(1.0 - 0.8 * (900.0 / 1024.0)));
  EXPECT_EQ(Save(Plug), Block(2, {100, 900, 3, 4, 5, 1}, {0}));
}

TEST_F(State, restored_values_are_not_range_checked) {
  Load(Plug, Block(2, {-50, 5000, 0, 0, 0, 7}, {1}));
  EXPECT_EQ(Values(), (std::vector<int32_t>{-50, 5000, 0, 0, 0, 7}));
  EXPECT_EQ(Plug.Targets[0].load(), 0.0f);
  EXPECT_FALSE(Plug.X2());  // 7 is not 1
}

TEST_F(State, versions) {
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
    std::vector<int32_t> Values;
    bool Center;
  };
  const std::vector<int32_t> fresh = {1024, 205, 1024, 0, 512, 0};
  const auto full = Block(2, {1, 2, 3, 4, 5, 0}, {1});
  // 17 bytes hold the version, three whole values and one byte of the fourth. The case expects
  // fresh values throughout, so a load must not keep the part it could read.
  const std::vector<uint8_t> cut(full.begin(), full.begin() + 17);
  // The flags byte counts from version 2 on: version -9 carries a 1 there and still ends with
  // Center off. In 0xFE every bit but bit 0 is set, so the other bits must not switch Center on.
  const Case cases[] = {
      {"version 1 reads values and switches CENTER off", Block(1, {1, 2, 3, 4, 5, 0}), {1, 2, 3, 4, 5, 0}, false},
      {"version 0 reads as 1", Block(0, {1, 2, 3, 4, 5, 0}), {1, 2, 3, 4, 5, 0}, false},
      {"negative version reads as 1", Block(-9, {1, 2, 3, 4, 5, 0}, {1}), {1, 2, 3, 4, 5, 0}, false},
      {"version 3 is ignored whole", Block(3, {1, 2, 3, 4, 5, 1}, {0}), fresh, true},
      {"flags bit 0 off", Block(2, {1, 2, 3, 4, 5, 0}, {0xFE}), {1, 2, 3, 4, 5, 0}, false},
      {"short block: no version", {2, 0}, fresh, true},
      {"short block: values cut", cut, fresh, true},
      {"short block: version 2 without flags", Block(2, {1, 2, 3, 4, 5, 0}), fresh, true},
      {"empty stream", {}, fresh, true},
  };
  for (const auto& c : cases) {
    // A new instance per case, so a refused block shows the fresh values and not those of the case
    // before.
    test::FakeHost host;
    TTestPlug plug(host.Object(), 1);
    Load(plug, c.Bytes);
    EXPECT_EQ(std::vector<int32_t>(plug.ParamValues, plug.ParamValues + 6), c.Values) << c.What;
    EXPECT_EQ(plug.Center.load(), c.Center) << c.What;
  }
}

// A host's stream that, unless FillsCount, never writes the read count, as some do.
struct HostStream {
  // Must stay the first member: Self casts the shape's address straight back to the HostStream.
  IStreamShape Shape{&kOps};
  std::vector<uint8_t> Bytes;
  bool FillsCount;
  size_t Position = 0;

  static HostStream* Self(IStreamShape* s) { return reinterpret_cast<HostStream*>(s); }
  static int32_t ZELKO_STDCALL NoInterface(IStreamShape*, const void*, void**) { return -1; }
  static uint32_t ZELKO_STDCALL Ref(IStreamShape*) { return 1; }
  // Succeeds even at the end of the bytes, so a short read shows only in the count, and only when
  // FillsCount is set.
  static int32_t ZELKO_STDCALL Read(IStreamShape* s, void* data, uint32_t size, uint32_t* done) {
    HostStream* h = Self(s);
    const size_t n = std::min(static_cast<size_t>(size), h->Bytes.size() - h->Position);
    std::memcpy(data, h->Bytes.data() + h->Position, n);
    h->Position += n;
    if (h->FillsCount && done) *done = static_cast<uint32_t>(n);
    return 0;
  }
  static int32_t ZELKO_STDCALL Write(IStreamShape*, const void*, uint32_t, uint32_t*) { return -1; }
  static int32_t ZELKO_STDCALL Seek(IStreamShape*, int64_t, uint32_t, uint64_t*) { return -1; }
  static constexpr IStreamShapeOps kOps = {NoInterface, Ref, Ref, Read, Write, Seek};
};

TEST_F(State, restore_through_streams_that_fill_the_read_count_or_ignore_it) {
  struct Case {
    const char* What;
    bool FillsCount;
    size_t Size;
    std::vector<int32_t> Values;  // what the instance ends with
  };
  const std::vector<int32_t> fresh = {1024, 205, 1024, 0, 512, 0};
  const std::vector<int32_t> block = {11, 22, 33, 44, 55, 1};
  const Case cases[] = {
      {"a stream that ignores the count delivers the block", false, SIZE_MAX, block},
      {"a stream that fills the count delivers the block", true, SIZE_MAX, block},
      {"a short read reported through the count is refused", true, 17, fresh},
  };
  for (const auto& c : cases) {
    test::FakeHost host;
    TTestPlug plug(host.Object(), 1);
    HostStream stream{{&HostStream::kOps}, Block(2, block, {0}), c.FillsCount};
    // SIZE_MAX leaves the 29 bytes whole; 17 cuts inside the fourth value.
    stream.Bytes.resize(std::min(stream.Bytes.size(), c.Size));
    plug.TransferState(&stream.Shape, false);
    EXPECT_EQ(std::vector<int32_t>(plug.ParamValues, plug.ParamValues + 6), c.Values) << c.What;
    // The block's flags byte is 0, so Center goes off when the block is taken and stays on when it
    // is refused.
    EXPECT_EQ(plug.Center.load(), c.Values == fresh) << c.What;
  }
}

TEST_F(State, x2_clears_the_filter_state_only_when_it_changes) {
  const uint32_t before = Plug.StateClearRequests();
  // These are the fresh values, so X2 stays off; the second load changes just the last value to 1.
  Load(Plug, Block(2, {1024, 205, 1024, 0, 512, 0}, {1}));
  EXPECT_EQ(Plug.StateClearRequests(), before);
  Load(Plug, Block(2, {1024, 205, 1024, 0, 512, 1}, {1}));
  EXPECT_EQ(Plug.StateClearRequests(), before + 1);
}

}  // namespace
}  // namespace zelko
