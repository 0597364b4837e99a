/*
 * Builds WAV images byte by byte in memory, feeds them to the reader and checks the decoded
 * frames, the sample rate or the error text. The writer is checked both by reading header fields
 * at fixed offsets and by parsing its output back, so the two halves are held to each other.
 * Frames are interleaved stereo floats throughout, and mono input is expected in both channels.
 * Small sources that report an unknown length stand in for pipes, where the reader must cope
 * without a file size and the writer cannot go back to its header.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "plugin.h"
#include "wav.h"

namespace zelkohost {
namespace {

// A WAV file in memory: format code, channels, bits, sample bytes.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint16_t bits, const std::vector<uint8_t>& data,
                         uint32_t dataSizeField = 0xFFFFFFF0u) {
  std::vector<uint8_t> b;
  b.reserve(64 + data.size());
  // Appends the low n bytes of v, least significant first, as WAV stores its numbers.
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size is left at 0, so the cases that parse show that the reader does not depend on
  // it.
  put(0, 4);
  tag("WAVE");
  tag("LIST");  // an unrelated chunk first, odd-sized with its pad byte
  put(3, 4);
  put(0, 4);
  tag("fmt ");
  put(16, 4);
  put(format, 2);
  put(channels, 2);
  put(22050, 4);
  put(22050u * channels * bits / 8, 4);
  put(channels * bits / 8, 2);
  put(bits, 2);
  tag("data");
  // 0xFFFFFFF0 is this helper's mark for "use the real size". Any other value is written as given,
  // so a case can claim a false length, 0, or the streamed 0xFFFFFFFF.
  put(dataSizeField == 0xFFFFFFF0u ? static_cast<uint32_t>(data.size()) : dataSizeField, 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(Wav, reads_every_supported_sample_format) {
  float f[2] = {0.5f, -0.25f};
  std::vector<uint8_t> floats(8);
  // Copies the host's own float bytes, which match the file's order only on a little-endian
  // machine.
  std::memcpy(floats.data(), f, 8);
  struct Case {
    const char* What;
    std::vector<uint8_t> File;
    std::vector<float> Frames;
  };
  // Integers scale by half their range: 0x4000 is 16384 / 32768 = 0.5, and unsigned 8-bit 0xC0 is
  // (192 - 128) / 128 = 0.5. The size 0 case fills its data with bytes that look like a LIST
  // chunk, to show that they are not taken as audio.
  const Case cases[] = {
      {"16-bit stereo", Wav(1, 2, 16, {0x00, 0x40, 0x00, 0xC0}), {0.5f, -0.5f}},
      {"16-bit mono feeds both", Wav(1, 1, 16, {0x00, 0x20}), {0.25f, 0.25f}},
      {"24-bit stereo", Wav(1, 2, 24, {0, 0, 0x40, 0, 0, 0x80}), {0.5f, -1.0f}},
      {"float stereo", Wav(3, 2, 32, floats), {0.5f, -0.25f}},
      {"streamed length", Wav(1, 1, 16, {0x00, 0x20}, 0xFFFFFFFFu), {0.25f, 0.25f}},
      {"8-bit unsigned", Wav(1, 2, 8, {0xC0, 0x00}), {0.5f, -1.0f}},
      {"32-bit PCM", Wav(1, 2, 32, {0, 0, 0, 0x40, 1, 0, 0, 0x80}), {0.5f, -1.0f + 1.0f / 2147483648.0f}},
      {"64-bit float", Wav(3, 1, 64, {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}), {0.25f, 0.25f}},
      {"size 0 is no audio, not the next chunk", Wav(1, 1, 16, {'L', 'I', 'S', 'T', 0, 0, 0, 0}, 0), {}},
  };
  for (const auto& c : cases) {
    const Audio a = ParseWav(c.File);
    EXPECT_EQ(a.Rate, 22050) << c.What;
    // Exact comparison works because the expected values are exact in a float, or, for the 32-bit
    // PCM case, rounded to one in the same way.
    EXPECT_EQ(a.Frames, c.Frames) << c.What;
  }
}

TEST(Wav, broken_files_give_clear_errors) {
  const auto good = Wav(1, 2, 16, {1, 2, 3, 4});
  struct Case {
    const char* What;
    std::vector<uint8_t> File;
    const char* Message;
  };
  // The cuts follow the layout of Wav: fmt starts at byte 24 and its 16-byte body at 32, so 40
  // stops halfway through the body and 48 stops just before the data tag.
  const Case cases[] = {
      {"empty", {}, "not a WAV"},
      {"cut inside the data", std::vector<uint8_t>(good.begin(), good.end() - 2), "truncated"},
      {"cut before the data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 48), "no data chunk"},
      {"cut inside the format", std::vector<uint8_t>(good.begin(), good.begin() + 40), "fmt chunk is truncated"},
      {"12-bit", Wav(1, 2, 12, {1, 2, 3}), "sample format"},
      {"16-bit float", Wav(3, 1, 16, {1, 2}), "sample format"},
      {"five channels", Wav(1, 5, 16, {}), "mono or stereo"},
      {"chunk size past the end", Wav(1, 2, 16, {1, 2, 3, 4}, 1000), "truncated"},
  };
  for (const auto& c : cases) {
    try {
      ParseWav(c.File);
      // Reached only when nothing was thrown. An exception of another type is not caught below and
      // fails the test too.
      ADD_FAILURE() << c.What << " was accepted";
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.What << ": " << e.what();
    }
  }
}

// A WAV file as an RF64 writer lays it out: ds64 first, 32-bit sizes all 0xFFFFFFFF.
std::vector<uint8_t> Rf64(const std::vector<uint8_t>& data, const char* magic = "RF64") {
  std::vector<uint8_t> b;
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  b.reserve(96 + data.size());
  tag(magic);
  put(0xFFFFFFFFu, 4);
  tag("WAVE");
  tag("ds64");
  put(28, 4);
  put(0, 8);
  // The one place that holds the true data length, since the 32-bit field further down is all
  // ones.
  put(data.size(), 8);
  // Frame count: 16-bit stereo takes 4 bytes a frame.
  put(data.size() / 4, 8);
  put(0, 4);
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(48000, 4);
  put(48000 * 4, 4);
  put(4, 2);
  put(16, 2);
  tag("data");
  put(0xFFFFFFFFu, 4);
  b.insert(b.end(), data.begin(), data.end());
  // A reader that ran to the end of the input instead of using ds64 would turn these ten bytes
  // into extra samples.
  tag("JUNK");  // after the data: not audio
  put(2, 4);
  put(0x0909, 2);
  return b;
}

TEST(Wav, reads_rf64_by_its_ds64_sizes) {
  for (const char* magic : {"RF64", "BW64"}) {
    const Audio a = ParseWav(Rf64({0x00, 0x40, 0x00, 0xC0}, magic));
    EXPECT_EQ(a.Rate, 48000) << magic;
    EXPECT_EQ(a.Frames, (std::vector<float>{0.5f, -0.5f})) << magic;
  }
  auto noDs64 = Rf64({0, 0, 0, 0});
  // Byte 12 is the ds64 tag. Renaming it keeps every offset but hides the sizes, and 0xFFFFFFFF in
  // an RF64 file must then be refused, not read as "to the end".
  std::memcpy(noDs64.data() + 12, "JUNK", 4);
  EXPECT_THROW(ParseWav(noDs64), HostError);
}

// Counts what the reader takes, and has far more to give than any test reads.
struct EndlessSource : ByteSource {
  std::vector<uint8_t> Head;
  uint64_t Taken = 0;
  size_t Read(void* data, size_t size) override {
    auto* out = static_cast<uint8_t*>(data);
    // Taken is both the total handed out and the position in Head. Once Head is used up, zeros
    // follow without end.
    for (size_t i = 0; i < size; ++i, ++Taken) out[i] = Taken < Head.size() ? Head[Taken] : 0;
    return size;
  }
  // -1 means the length is unknown.
  int64_t Remaining() const override { return -1; }
};

TEST(Wav, refuses_a_non_wav_stream_after_its_first_bytes) {
  EndlessSource zeros;
  EXPECT_THROW(WavReader{zeros}, HostError);
  // 12 bytes cover the RIFF tag, the size and the WAVE tag, enough to reject the input.
  EXPECT_LE(zeros.Taken, 12u);
}

TEST(Wav, streams_a_long_input_a_block_at_a_time) {
  EndlessSource in;
  in.Head = Wav(3, 2, 32, {}, 0xFFFFFFFFu);
  WavReader reader(in);
  EXPECT_FALSE(reader.Info().LengthKnown);
  std::vector<float> block(2 * 4096);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(reader.Read(block.data(), 4096), 4096u);
  // A float stereo frame is 8 bytes. Equality, not a bound, means that the reader took nothing
  // ahead of the frames asked for.
  EXPECT_EQ(in.Taken, in.Head.size() + 64u * 4096 * 8);
}

std::vector<float> Ramp(size_t frames) {
  std::vector<float> f(2 * frames);
  // Steps of 1/64 are exact in a float and no two samples are equal, so a lost, repeated or
  // swapped sample shows in a plain comparison.
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<float>(i) / 64.0f - 1.0f;
  return f;
}

TEST(Wav, float_output_has_the_standard_header) {
  Audio a;
  a.Rate = 96000;
  a.Frames = Ramp(3);
  const auto b = WavBytes(a);
  // The top byte is widened to unsigned first, because shifting an int by 24 could run into its
  // sign bit.
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24; };
  auto tag = [&](size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
  };
  // The header is 12 bytes of RIFF, 36 of JUNK, 26 of fmt, 12 of fact and 8 of data header, 94 in
  // all. Three stereo float frames add 24.
  ASSERT_EQ(b.size(), 94u + 24u);
  EXPECT_EQ(tag(0), "RIFF");
  EXPECT_EQ(u32(4), b.size() - 8);
  EXPECT_EQ(tag(12), "JUNK");  // room for ds64
  EXPECT_EQ(tag(48), "fmt ");
  EXPECT_EQ(u32(52), 18u);           // with its extension size,
  EXPECT_EQ(b[56] | b[57] << 8, 3);  // IEEE float,
  EXPECT_EQ(u32(60), 96000u);        // at the rate given,
  EXPECT_EQ(b[72] | b[73] << 8, 0);  // and no extension
  EXPECT_EQ(tag(74), "fact");
  // Counts frames, not the 6 single samples.
  EXPECT_EQ(u32(82), 3u);
  EXPECT_EQ(tag(86), "data");
  EXPECT_EQ(u32(90), 24u);
  const Audio back = ParseWav(b);
  EXPECT_EQ(back.Rate, 96000);
  EXPECT_EQ(back.Frames, a.Frames);
}

TEST(Wav, output_past_the_riff_limit_becomes_rf64) {
  const auto frames = Ramp(40);
  struct Case {
    const char* What;
    uint64_t Limit;
    const char* Magic;
  };
  // The RIFF size leaves out its own first 8 bytes, so it is 94 - 8 = 86 plus 40 frames * 8 = 320
  // bytes of data. A limit equal to that sum still fits.
  const Case cases[] = {{"fits", 86 + 320, "RIFF"}, {"one byte over", 86 + 319, "RF64"}};
  for (const auto& c : cases) {
    MemorySink sink;
    WavWriter w(sink, 44100, c.Limit);
    w.Write(frames.data(), 25);
    // 25 frames are 50 floats, so the second part starts at 50.
    w.Write(frames.data() + 50, 15);
    w.Finish();
    EXPECT_EQ(std::string(sink.Bytes.begin(), sink.Bytes.begin() + 4), c.Magic) << c.What;
    const Audio back = ParseWav(sink.Bytes);
    EXPECT_EQ(back.Frames, frames) << c.What;
  }
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A pipe's reader sees the header as it was first written (94 bytes): the RIFF, fact and data sizes
// (offsets 4, 82 and 90) must be true, or the ones readers take as "to the end".
TEST(Wav, output_to_a_pipe_gives_true_sizes_or_the_streamed_ones) {
  const auto frames = Ramp(5);
  // Riff is 86 plus the data size and Fact is the data size / 8. A promise of 8 frames gives 64
  // bytes of data, although only 5 frames are written.
  const struct {
    const char* What;
    uint64_t Promised;
    uint32_t Riff, Fact, Data;
    size_t Frames;  // in the file
  } cases[] = {
      {"length known in advance", 5, 86 + 40, 5, 40, 5},
      {"length not known", WavWriter::kUnknownFrames, 86 + 0x7FFFF000u, 0x7FFFF000u / 8, 0x7FFFF000u, 5},
      {"fewer frames than promised: silence to the promise", 8, 86 + 64, 8, 64, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    MemorySink sink;
    sink.Seekable = false;
    WavWriter w(sink, 8000, WavWriter::kRiffLimit, c.Promised);
    w.Write(frames.data(), 5);
    // Finish returns the number of silent frames it added: 3 when 8 were promised, otherwise 0.
    EXPECT_EQ(w.Finish(), c.Frames - 5);
    EXPECT_EQ(Le32(sink.Bytes, 4), c.Riff);
    EXPECT_EQ(Le32(sink.Bytes, 82), c.Fact);
    EXPECT_EQ(Le32(sink.Bytes, 90), c.Data);
    auto expected = frames;
    expected.resize(2 * c.Frames, 0.0f);
    // With the length unknown, the header claims 0x7FFFF000 bytes but 40 follow. That value must
    // parse as "to the end", where an ordinary size too large is an error.
    EXPECT_EQ(ParseWav(sink.Bytes).Frames, expected);
  }
}

// A pipe whose writer could not go back to the header: the data ends early.
struct PipeSource : MemorySource {
  using MemorySource::MemorySource;
  int64_t Remaining() const override { return -1; }
};

TEST(Wav, a_pipe_may_end_before_its_header_length_a_file_may_not) {
  // Claims 1000 bytes but holds 4, which is two mono frames.
  const auto file = Wav(1, 1, 16, {0x00, 0x20, 0x00, 0x20}, 1000);
  PipeSource pipe(file);
  WavReader reader(pipe);
  // Room for 8 stereo frames, since mono is spread to both channels.
  float block[16];
  EXPECT_EQ(reader.Read(block, 8), 2u);
  EXPECT_EQ(reader.Read(block, 8), 0u);
  // 1000 claimed less 4 received. The caller learns of the shortfall here, as the reads themselves
  // just end.
  EXPECT_EQ(reader.MissingBytes(), 996u);
  // The same bytes with a known length count as a truncated file.
  EXPECT_THROW(ParseWav(file), HostError);
}

}  // namespace
}  // namespace zelkohost
