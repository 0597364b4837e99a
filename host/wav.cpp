/*
 * Turns WAV bytes into interleaved stereo floats and back, in blocks, so long files need not fit
 * in memory. The reader's constructor walks the chunks up to the start of the audio and settles
 * the format; Read then continues from that position in the same source, which nothing else may
 * advance. The writer puts out a fixed-size header first, then samples, and Finish either rewrites
 * that header with the true sizes or pads with silence to keep a promised length. ParseWav and
 * WavBytes run the same two classes over memory.
 */
#include "wav.h"

#include <algorithm>
#include <cstring>

#include "plugin.h"

namespace zelkohost {
namespace {

// The top byte is widened to unsigned before its shift; as an int, a value of 0x80 or more would
// run into the sign bit. Bytes 10 00 00 80 give 0x80000010.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t U64(const uint8_t* p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }

// Stores the low bytes, least significant first, and drops the rest: 0x1234 in 2 bytes is 34 12.
void Put(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Compares exactly four bytes, so a tag needs four characters, as in "fmt " with its space.
bool Is(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
// In RF64 this size means "look in ds64"; in plain RIFF the reader takes it as a length not known.
constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;
// The data size streaming writers (sox among them) give when they cannot know it; readers take
// it as "to the end of the file".
constexpr uint32_t kStreamedSize = 0x7FFFF000u;

// Reads exactly size bytes or throws with what.
void ReadExactly(ByteSource& in, void* data, size_t size, const char* what) {
  // A short read counts as the end of the input, so what should describe the structure being read.
  if (in.Read(data, size) != size) throw HostError(what);
}

void Skip(ByteSource& in, uint64_t size, const char* what) {
  uint8_t scratch[4096];
  while (size > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, sizeof scratch));
    ReadExactly(in, scratch, n, what);
    size -= n;
  }
}

// A negative Remaining means the size is not known. Test this before Left, whose cast would turn a
// negative number into a huge one.
bool Known(const ByteSource& in) { return in.Remaining() >= 0; }
uint64_t Left(const ByteSource& in) { return static_cast<uint64_t>(in.Remaining()); }

}  // namespace

// Walks the chunks in file order and stops right after the data chunk's header. The format is
// checked only after the loop, so a file without a data chunk reports that first.
WavReader::WavReader(ByteSource& in) : In(in), Seekable(in.Remaining() >= 0) {
  uint8_t head[12];
  if (In.Read(head, 12) != 12 || !(Is(head, "RIFF") || Is(head, "RF64") || Is(head, "BW64")) || !Is(head + 8, "WAVE"))
    throw HostError("not a WAV file (no RIFF/WAVE header)");
  // RF64 and BW64 are treated alike from here on.
  I.Rf64 = !Is(head, "RIFF");
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  bool haveFmt = false, haveDs64 = false;
  uint64_t ds64Data = 0;
  for (;;) {
    uint8_t chunk[8];
    const size_t got = In.Read(chunk, 8);
    // Fewer than 8 bytes cannot be a chunk header, so the chunks have ended without data.
    if (got < 8) throw HostError(haveFmt ? "WAV file has no data chunk" : "WAV file has no fmt chunk");
    const uint32_t size = U32(chunk + 4);
    if (Is(chunk, "data")) {
      if (!haveFmt) throw HostError("WAV file has no fmt chunk before its data");
      if (I.Rf64 && size == kUnknownSize) {
        if (!haveDs64) throw HostError("RF64 file has no ds64 chunk");
        // The 32-bit field cannot hold the size, so it comes from ds64, which must precede the
        // data chunk.
        LeftBytes = ds64Data;
      } else if (size == kUnknownSize || (size == kStreamedSize && !(Known(In) && Left(In) >= size))) {
        // LeftBytes stays 0 and Read ignores it. The streamed size counts as a real length only
        // when the input is known to hold that many bytes.
        I.LengthKnown = false;  // a writer that streamed the file could not go back
      } else {
        LeftBytes = size;  // 0 is a file without audio
      }
      // Only an input of known size can be checked now; on a pipe the shortage shows up in Read.
      if (I.LengthKnown && Known(In) && LeftBytes > Left(In))
        throw HostError("WAV data chunk is truncated (" + std::to_string(Left(In)) + " of " +
                        std::to_string(LeftBytes) + " bytes)");
      break;
    }
    // Chunks are padded to an even length. The sum is 64 bits wide, so an odd size of 0xFFFFFFFF
    // does not wrap to 0.
    const uint64_t padded = uint64_t{size} + (size & 1);
    // The last chunk of a file may lack its pad byte.
    if (Known(In) && size > Left(In)) {
      if (Is(chunk, "fmt ")) throw HostError("WAV fmt chunk is truncated");
      throw HostError("WAV chunk runs past the end of the file");
    }
    if (Is(chunk, "fmt ")) {
      if (size < 16) throw HostError("WAV fmt chunk is truncated");
      uint8_t f[40] = {};
      // Longer chunks are cut to the 40 bytes used here and the rest is skipped: a size of 41
      // keeps 40 and skips 2, pad included.
      const size_t keep = std::min<size_t>(size, sizeof f);
      ReadExactly(In, f, keep, "WAV fmt chunk is truncated");
      Skip(In, padded - keep, "WAV fmt chunk is truncated");
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      // Extensible headers hold the real format code 24 bytes in, which is why 40 bytes are
      // required.
      if (format == kExtensible) {
        if (size < 40) throw HostError("WAV extensible fmt chunk is truncated");
        format = U16(f + 24);  // the sub-format GUID starts with the format code
      }
      haveFmt = true;
    } else if (I.Rf64 && Is(chunk, "ds64")) {
      if (size < 24) throw HostError("RF64 ds64 chunk is truncated");
      uint8_t d[24];
      ReadExactly(In, d, 24, "RF64 ds64 chunk is truncated");
      Skip(In, padded - 24, "RF64 ds64 chunk is truncated");
      // The first 8 bytes are the RIFF size; the data size follows them.
      ds64Data = U64(d + 8);
      haveDs64 = true;
    } else {
      // Skipping reads through: a pipe cannot seek. Only a missing pad byte at the very end is fine.
      Skip(In, size, "WAV chunk runs past the end of the file");
      // The result of this read is ignored; if the pad is absent, the next header read comes up
      // short and ends the walk.
      if (size & 1) {
        uint8_t pad;
        In.Read(&pad, 1);
      }
    }
  }
  if (channels != 1 && channels != 2) throw HostError("WAV file must be mono or stereo");
  if (rate == 0 || rate > 10000000) throw HostError("WAV sample rate is invalid");
  if (format == kPcm && bits == 8)
    I.Format = SampleFormat::Pcm8;
  else if (format == kPcm && bits == 16)
    I.Format = SampleFormat::Pcm16;
  else if (format == kPcm && bits == 24)
    I.Format = SampleFormat::Pcm24;
  else if (format == kPcm && bits == 32)
    I.Format = SampleFormat::Pcm32;
  else if (format == kFloat && bits == 32)
    I.Format = SampleFormat::Float32;
  else if (format == kFloat && bits == 64)
    I.Format = SampleFormat::Float64;
  else
    throw HostError("WAV sample format must be 8/16/24/32-bit PCM or 32/64-bit float");
  // Stereo 24-bit must give 3 * 2 = 6. As bits and channels are already checked, this also rules
  // out a zero divisor below.
  if (blockAlign != bits / 8 * channels) throw HostError("WAV block alignment does not match the format");
  I.Rate = static_cast<int32_t>(rate);
  I.Channels = channels;
  I.FrameBytes = blockAlign;
  // Counts whole frames: 10 bytes of 4-byte frames are 2. It is 0 when the length is not known.
  I.Frames = LeftBytes / blockAlign;
}

size_t WavReader::Read(float* stereo, size_t maxFrames) {
  size_t frames = maxFrames;
  // Leftover bytes too few for a frame give 0 here, which ends the reading.
  if (I.LengthKnown) frames = static_cast<size_t>(std::min<uint64_t>(frames, LeftBytes / I.FrameBytes));
  if (frames == 0) return 0;
  // Kept between calls, so blocks of equal size reuse the same storage.
  Raw.resize(frames * I.FrameBytes);
  const size_t got = In.Read(Raw.data(), Raw.size());
  if (I.LengthKnown) {
    LeftBytes -= std::min<uint64_t>(LeftBytes, got);
    // A short read is an error for an input of known size. For a pipe the shortfall is recorded
    // and LeftBytes cleared, so the frames that did arrive are returned and the next call answers
    // 0.
    if (got < Raw.size()) {
      if (Seekable)
        throw HostError("WAV data chunk is truncated (" + std::to_string(LeftBytes) + " bytes missing at the end)");
      Missing = LeftBytes;
      LeftBytes = 0;
    }
  }
  frames = got / I.FrameBytes;  // a partial last frame of a streamed file is dropped
  const size_t sample = I.FrameBytes / static_cast<size_t>(I.Channels);
  for (size_t f = 0; f < frames; ++f) {
    for (size_t c = 0; c < 2; ++c) {
      // Mono reads sample 0 for both channels.
      const uint8_t* p = Raw.data() + f * I.FrameBytes + (I.Channels == 2 ? c : 0) * sample;
      float v = 0.0f;
      switch (I.Format) {
        case SampleFormat::Pcm8:  // unsigned, 128 is silence
          // 0 becomes -1 and 255 becomes 127/128, so positive full scale stays just under 1.
          v = static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f;
          break;
        case SampleFormat::Pcm16:
          v = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
          break;
        case SampleFormat::Pcm24:
          // The three bytes fill the top of a 32-bit integer, and the shift back down by 8 carries
          // the sign along: FF FF FF becomes -256, then -1.
          v = static_cast<float>(
                  static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8) /
              8388608.0f;
          break;
        case SampleFormat::Pcm32:  // through double: a float cannot hold 32 bits, round once
          v = static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(p))) / 2147483648.0);
          break;
        case SampleFormat::Float32:
          // Copied because the bytes may not be aligned for a float. Values beyond -1..1 pass
          // through unclipped.
          std::memcpy(&v, p, 4);
          break;
        case SampleFormat::Float64: {
          double d;
          std::memcpy(&d, p, 8);
          v = static_cast<float>(d);
          break;
        }
      }
      stereo[2 * f + c] = v;
    }
  }
  return frames;
}

// The header: RIFF, a JUNK chunk that becomes ds64 when the file outgrows RIFF, fmt with its
// extension size (0) as float formats have it, fact with the frame count, then data.
namespace {
// The offsets come to 12, 48, 74 and 86, with 94 bytes in all. Both forms of the header have this
// length, so Finish can overwrite it without moving the audio.
constexpr size_t kJunkAt = 12, kFmtAt = kJunkAt + 8 + 28, kFactAt = kFmtAt + 8 + 18, kDataAt = kFactAt + 8 + 4,
                 kHeaderBytes = kDataAt + 8;

// The whole header for dataBytes of audio, or for a length not known (kUnknownFrames).
std::vector<uint8_t> WavHeader(int32_t rate, uint64_t dataBytes, uint64_t riffLimit) {
  // Zero filling supplies the fields not set below, such as the JUNK body and the ds64 table
  // count.
  std::vector<uint8_t> bytes(kHeaderBytes, 0);
  uint8_t* h = bytes.data();
  const bool known = dataBytes != WavWriter::kUnknownFrames;
  const uint64_t data = known ? dataBytes : kStreamedSize;
  // The RIFF size leaves out its own tag and size field: 1000 frames are 8000 bytes of data,
  // giving 86 + 8000 = 8086.
  const uint64_t riff = kHeaderBytes - 8 + data;
  // An unknown length stays RIFF whatever the limit.
  const bool rf64 = known && riff > riffLimit;
  std::memcpy(h, rf64 ? "RF64" : "RIFF", 4);
  Put(h + 4, rf64 ? kUnknownSize : riff, 4);  // RF64: "see ds64"
  std::memcpy(h + 8, "WAVE", 4);
  if (rf64) {
    std::memcpy(h + kJunkAt, "ds64", 4);
    // Three 8-byte numbers and a 4-byte table count, the same 28 bytes that JUNK reserves.
    Put(h + kJunkAt + 4, 28, 4);
    Put(h + kJunkAt + 8, riff, 8);
    Put(h + kJunkAt + 16, data, 8);
    Put(h + kJunkAt + 24, data / 8, 8);
  } else {
    std::memcpy(h + kJunkAt, "JUNK", 4);  // room for ds64 when a file outgrows RIFF
    Put(h + kJunkAt + 4, 28, 4);
  }
  std::memcpy(h + kFmtAt, "fmt ", 4);
  Put(h + kFmtAt + 4, 18, 4);
  Put(h + kFmtAt + 8, kFloat, 2);
  Put(h + kFmtAt + 10, 2, 2);
  Put(h + kFmtAt + 12, static_cast<uint32_t>(rate), 4);
  // Bytes per second: a frame is two 4-byte floats, so 48000 Hz gives 384000.
  Put(h + kFmtAt + 16, static_cast<uint64_t>(static_cast<uint32_t>(rate)) * 8, 4);
  Put(h + kFmtAt + 20, 8, 2);
  Put(h + kFmtAt + 22, 32, 2);
  Put(h + kFmtAt + 24, 0, 2);
  std::memcpy(h + kFactAt, "fact", 4);
  Put(h + kFactAt + 4, 4, 4);
  Put(h + kFactAt + 8, rf64 ? kUnknownSize : data / 8, 4);
  std::memcpy(h + kDataAt, "data", 4);
  Put(h + kDataAt + 4, rf64 ? kUnknownSize : data, 4);
  return bytes;
}

}  // namespace

WavWriter::WavWriter(ByteSink& out, int32_t rate, uint64_t riffLimit, uint64_t frames)
    : Out(out), RiffLimit(riffLimit), Rate(rate), Promised(frames) {
  // The unknown marker is passed on unmultiplied; times 8 it would wrap to another value and look
  // like a real length.
  const auto h = WavHeader(rate, frames == kUnknownFrames ? kUnknownFrames : frames * 8, riffLimit);
  Out.Write(h.data(), h.size());
}

void WavWriter::Write(const float* stereo, size_t frames) {
  // Little-endian float samples as they are in memory, on every build.
  Out.Write(stereo, frames * 8);
  // The header sizes and Frames() come from this count, and so does the silence Finish adds, since
  // that passes through here too.
  DataBytes += uint64_t{frames} * 8;
}

// Patching is tried first, whatever was promised, and success needs no padding. Otherwise 900
// frames written of 1000 promised get 100 frames of silence, and 100 is returned.
uint64_t WavWriter::Finish() {
  const auto h = WavHeader(Rate, DataBytes, RiffLimit);
  if (Out.Patch(0, h.data(), h.size()) || Promised == kUnknownFrames || Frames() >= Promised) return 0;
  // Taken before the loop, because Write raises Frames() as the silence goes out.
  const uint64_t missing = Promised - Frames();
  const std::vector<float> silence(2 * 1024, 0.0f);
  for (uint64_t left = missing; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, 1024));
    Write(silence.data(), n);
    left -= n;
  }
  return missing;
}

Audio ParseWav(const std::vector<uint8_t>& bytes) {
  MemorySource in(bytes);
  WavReader reader(in);
  Audio a;
  a.Rate = reader.Info().Rate;
  // Tells what the file held; Frames is stereo even when this is 1.
  a.Channels = reader.Info().Channels;
  float block[2 * 1024];
  while (const size_t n = reader.Read(block, 1024)) a.Frames.insert(a.Frames.end(), block, block + 2 * n);
  return a;
}

// Writes stereo whatever Channels says. The frame count is not passed ahead, so the true sizes
// depend on the call to Finish.
std::vector<uint8_t> WavBytes(const Audio& audio) {
  MemorySink out;
  WavWriter writer(out, audio.Rate);
  writer.Write(audio.Frames.data(), audio.FrameCount());
  writer.Finish();
  return out.Bytes;
}

}  // namespace zelkohost
