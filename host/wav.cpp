#include "wav.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "plugin.h"

namespace zelkohost {
namespace {

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot open " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw HostError("cannot write " + path);
}

Audio ParseWav(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    throw HostError("not a WAV file (no RIFF/WAVE header)");
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  bool haveFmt = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + pos;
    const uint32_t size = U32(chunk + 4);
    const size_t avail = b.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > avail) throw HostError("WAV fmt chunk is truncated");
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = U32(chunk + 12);
      blockAlign = U16(chunk + 20);
      bits = U16(chunk + 22);
      if (format == kExtensible) {
        if (size < 40) throw HostError("WAV extensible fmt chunk is truncated");
        format = U16(chunk + 8 + 24);  // the sub-format GUID starts with the format code
      }
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A writer that streamed the file marks the length as unknown: take what is there.
      const bool unknownLength = size == 0 || size == 0xFFFFFFFFu;
      if (size > avail && !unknownLength)
        throw HostError("WAV data chunk is truncated (" + std::to_string(avail) + " of " + std::to_string(size) +
                        " bytes)");
      data = chunk + 8;
      dataSize = unknownLength ? avail : size;
      break;
    }
    if (size > avail) throw HostError("WAV chunk runs past the end of the file");
    pos += 8 + size + (size & 1);
  }
  if (!haveFmt) throw HostError("WAV file has no fmt chunk");
  if (!data) throw HostError("WAV file has no data chunk");
  if (channels != 1 && channels != 2) throw HostError("WAV file must be mono or stereo");
  if (rate == 0 || rate > 10000000) throw HostError("WAV sample rate is invalid");
  const bool supported = (format == kPcm && (bits == 16 || bits == 24)) || (format == kFloat && bits == 32);
  if (!supported) throw HostError("WAV sample format must be 16/24-bit PCM or 32-bit float");
  const size_t bytesPerSample = bits / 8;
  if (blockAlign != bytesPerSample * channels) throw HostError("WAV block alignment does not match the format");

  Audio a;
  a.Rate = static_cast<int32_t>(rate);
  a.Channels = channels;
  const size_t frames = dataSize / blockAlign;
  a.Frames.resize(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < 2; ++c) {
      const uint8_t* p = data + f * blockAlign + (channels == 2 ? c : 0) * bytesPerSample;
      float v;
      if (format == kFloat) {
        std::memcpy(&v, p, 4);
      } else if (bits == 16) {
        v = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
      } else {
        const int32_t s = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
        v = static_cast<float>(s) / 8388608.0f;
      }
      a.Frames[2 * f + static_cast<size_t>(c)] = v;
    }
  }
  return a;
}

Audio ReadWav(const std::string& path) {
  try {
    return ParseWav(ReadFileBytes(path));
  } catch (const HostError& e) {
    throw HostError(path + ": " + e.what());
  }
}

void WriteWavFloatStereo(const std::string& path, const Audio& audio) {
  const uint32_t dataBytes = static_cast<uint32_t>(audio.Frames.size() * 4);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  Put(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, kFloat, 2);
  Put(out, 2, 2);
  Put(out, static_cast<uint32_t>(audio.Rate), 4);
  Put(out, static_cast<uint32_t>(audio.Rate) * 8, 4);
  Put(out, 8, 2);
  Put(out, 32, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put(out, dataBytes, 4);
  const size_t start = out.size();
  out.resize(start + dataBytes);
  if (dataBytes) std::memcpy(out.data() + start, audio.Frames.data(), dataBytes);
  WriteFileBytes(path, out);
}

}  // namespace zelkohost
