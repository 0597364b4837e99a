#pragma once
// WAV and RF64 files, read and written a block at a time. In: 8/16/24/32-bit integer PCM and
// 32/64-bit float, mono or stereo. Out: 32-bit float stereo, RIFF while it fits in 4 GiB and
// RF64 beyond (the header leaves room for the switch).
#include <cstdint>
#include <string>
#include <vector>

#include "byte_stream.h"

namespace zelkohost {

enum class SampleFormat { Pcm8, Pcm16, Pcm24, Pcm32, Float32, Float64 };

struct WavInfo {
  int32_t Rate = 0;
  int Channels = 0;
  SampleFormat Format = SampleFormat::Pcm16;
  uint32_t FrameBytes = 0;  // of the file's frames
  bool Rf64 = false;
  bool LengthKnown = true;  // false: the data runs to the end of the input
  uint64_t Frames = 0;      // when the length is known
};

class WavReader {
 public:
  // Reads up to the first sample; throws HostError with the reason for a file it cannot read.
  explicit WavReader(ByteSource& in);
  const WavInfo& Info() const { return I; }
  // Up to maxFrames frames as interleaved stereo (mono feeds both channels); 0 at the end.
  size_t Read(float* stereo, size_t maxFrames);
  // Bytes a pipe's header promised and the pipe did not deliver: writers that stream to a
  // pipe cannot go back to correct the length, so that is an end, not a broken file.
  uint64_t MissingBytes() const { return Missing; }

 private:
  ByteSource& In;
  WavInfo I;
  bool Seekable;  // the input's size is known, so a short data chunk is truncation
  uint64_t LeftBytes = 0, Missing = 0;
  std::vector<uint8_t> Raw;
};

class WavWriter {
 public:
  // RIFF sizes are 32 bits; the limit is lower only to try the RF64 switch on small files.
  static constexpr uint64_t kRiffLimit = 0xFFFFFFFFu;
  static constexpr uint64_t kUnknownFrames = ~uint64_t{0};
  // With the number of frames to come, the header gives the exact sizes from the start, so a
  // sink that cannot go back (a pipe) still gets a true header; without it, that sink gets the
  // "length unknown" sizes streaming writers use.
  WavWriter(ByteSink& out, int32_t rate, uint64_t riffLimit = kRiffLimit, uint64_t frames = kUnknownFrames);
  void Write(const float* stereo, size_t frames);
  // Fills in the sizes. A sink that cannot go back, promised more frames than were written,
  // gets silence up to the promise, so the file is what its header says; answers those frames.
  uint64_t Finish();
  uint64_t Frames() const { return DataBytes / 8; }

 private:
  ByteSink& Out;
  uint64_t RiffLimit;
  int32_t Rate;
  uint64_t Promised;
  uint64_t DataBytes = 0;
};

// A whole file in memory, for small inputs and tests.
struct Audio {
  int32_t Rate = 0;
  int Channels = 0;           // of the file as read
  std::vector<float> Frames;  // interleaved stereo
  size_t FrameCount() const { return Frames.size() / 2; }
};
Audio ParseWav(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> WavBytes(const Audio& audio);

}  // namespace zelkohost
