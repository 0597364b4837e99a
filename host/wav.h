#pragma once
// WAV files: 16/24-bit PCM and 32-bit float in, 32-bit float stereo out.
#include <cstdint>
#include <string>
#include <vector>

namespace zelkohost {

struct Audio {
  int32_t Rate = 0;
  int Channels = 0;           // of the file as read
  std::vector<float> Frames;  // interleaved stereo; mono files feed both channels
  size_t FrameCount() const { return Frames.size() / 2; }
};

// Throws HostError with the reason for a file that is not a readable WAV.
Audio ReadWav(const std::string& path);
Audio ParseWav(const std::vector<uint8_t>& bytes);
void WriteWavFloatStereo(const std::string& path, const Audio& audio);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zelkohost
