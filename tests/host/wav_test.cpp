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
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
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
  put(dataSizeField == 0xFFFFFFF0u ? static_cast<uint32_t>(data.size()) : dataSizeField, 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(Wav, reads_every_supported_sample_format) {
  float f[2] = {0.5f, -0.25f};
  std::vector<uint8_t> floats(8);
  std::memcpy(floats.data(), f, 8);
  struct Case {
    const char* What;
    std::vector<uint8_t> File;
    std::vector<float> Frames;
  };
  const Case cases[] = {
      {"16-bit stereo", Wav(1, 2, 16, {0x00, 0x40, 0x00, 0xC0}), {0.5f, -0.5f}},
      {"16-bit mono feeds both", Wav(1, 1, 16, {0x00, 0x20}), {0.25f, 0.25f}},
      {"24-bit stereo", Wav(1, 2, 24, {0, 0, 0x40, 0, 0, 0x80}), {0.5f, -1.0f}},
      {"float stereo", Wav(3, 2, 32, floats), {0.5f, -0.25f}},
      {"streamed length", Wav(1, 1, 16, {0x00, 0x20}, 0xFFFFFFFFu), {0.25f, 0.25f}},
  };
  for (const auto& c : cases) {
    const Audio a = ParseWav(c.File);
    EXPECT_EQ(a.Rate, 22050) << c.What;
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
  const Case cases[] = {
      {"empty", {}, "not a WAV"},
      {"cut inside the data", std::vector<uint8_t>(good.begin(), good.end() - 2), "truncated"},
      {"cut before the data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 48), "no data chunk"},
      {"cut inside the format", std::vector<uint8_t>(good.begin(), good.begin() + 40), "fmt chunk is truncated"},
      {"8-bit", Wav(1, 2, 8, {1, 2}), "16/24-bit"},
      {"five channels", Wav(1, 5, 16, {}), "mono or stereo"},
      {"chunk size past the end", Wav(1, 2, 16, {1, 2, 3, 4}, 1000), "truncated"},
  };
  for (const auto& c : cases) {
    try {
      ParseWav(c.File);
      ADD_FAILURE() << c.What << " was accepted";
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.What << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace zelkohost
