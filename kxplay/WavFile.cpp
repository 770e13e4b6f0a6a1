/*
 * Turns a WAV file into 16-bit mono samples and changes their rate. ReadWav checks the size on
 * disk, loads the whole file and hands the bytes to ParseWav, which walks the chunks, checks the
 * format and mixes each frame into one sample. Failures come back as false with a reason, and the
 * sound is filled only after every check has passed. Resample works on a finished sound and leaves
 * it unchanged.
 */
#include "kxplay/WavFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include "sdk/LeBytes.h"

namespace kxplay {
namespace {

const uint16_t kPcm = 1;
const uint16_t kExtensible = 0xFFFE;

bool Is(const std::vector<uint8_t>& file, size_t at, const char* id) {
  return at + 4 <= file.size() && std::memcmp(file.data() + at, id, 4) == 0;
}

}  // namespace

bool ParseWav(const std::vector<uint8_t>& file, WavSound& out, std::string& error) {
  const size_t n = file.size();
  const uint8_t* p = file.data();
  if (!Is(file, 0, "RIFF") || !Is(file, 8, "WAVE")) {
    error = "not a WAV file";
    return false;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  // The bound keeps a chunk's id and size inside the file, so n - body below cannot wrap under
  // zero.
  for (size_t at = 12; at + 8 <= n;) {
    const uint32_t size = le::U32(p, n, at + 4);
    const size_t body = at + 8;
    const size_t room = n - body;
    // A format chunk too short or cut is not read; if none is read, the zeros above fail the PCM
    // check.
    if (Is(file, at, "fmt ") && size >= 16 && size <= room) {
      format = le::U16(p, n, body);
      channels = le::U16(p, n, body + 2);
      rate = le::U32(p, n, body + 4);
      bits = le::U16(p, n, body + 14);
      // The extensible form names its own format in its sub-format.
      if (format == kExtensible && size >= 26) format = le::U16(p, n, body + 24);
    } else if (Is(file, at, "data")) {
      data = p + body;
      dataSize = size < room ? size : room;  // a cut file gives what it holds
      break;
    }
    if (size > room) break;
    // Chunks are padded to an even length: a 5-byte body moves on by 8 + 5 + 1 = 14.
    at = body + size + (size & 1);
  }
  if (format != kPcm || (bits != 8 && bits != 16) || channels == 0 || rate == 0 || rate > 384000) {
    error = "not 8- or 16-bit PCM sound";
    return false;
  }
  // 16-bit stereo has 4-byte frames, so 10 bytes of data give 2 frames and the odd 2 bytes are
  // dropped.
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  const size_t frames = data ? dataSize / frameBytes : 0;
  if (frames == 0) {
    error = "no sound in the file";
    return false;
  }
  out.rate = static_cast<int>(rate);
  out.samples.resize(frames);
  for (size_t f = 0; f < frames; ++f) {
    const uint8_t* frame = data + f * frameBytes;
    int64_t sum = 0;
    // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512; 16-bit
    // ones are already signed.
    for (size_t c = 0; c < channels; ++c)
      sum += bits == 8 ? (static_cast<int>(frame[c]) - 128) * 256
                       : static_cast<int16_t>(le::U16(frame, frameBytes, c * 2));
    out.samples[f] = static_cast<int16_t>(sum / channels);
  }
  return true;
}

bool ReadWav(const std::string& path, WavSound& out, std::string& error) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path;
    return false;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxWavBytes) {
    error = path + " is larger than 64 MB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file(static_cast<size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()))) {
    error = "cannot read " + path;
    return false;
  }
  if (!ParseWav(file, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::vector<int16_t> Resample(const WavSound& sound, int rate) {
  // Past this line sound.rate is a divisor and must be positive, as ParseWav leaves it.
  if (sound.rate == rate || sound.samples.empty() || rate <= 0) return sound.samples;
  const uint64_t from = static_cast<uint64_t>(sound.rate);
  // Rounded to the nearest count: 3 samples from 16000 to 8000 give (24000 + 8000) / 16000 = 2.
  const uint64_t count = (sound.samples.size() * static_cast<uint64_t>(rate) + from / 2) / from;
  std::vector<int16_t> out;
  out.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t at = (i * from + static_cast<uint64_t>(rate) / 2) / static_cast<uint64_t>(rate);
    // Rounding can pass the end: doubling 3 samples from 8000 to 16000 puts i = 5 at 3, which is
    // brought back to 2.
    if (at >= sound.samples.size()) at = sound.samples.size() - 1;
    out.push_back(sound.samples[static_cast<size_t>(at)]);
  }
  // One sample from 48000 to 8000 rounds to a count of 0; keeping the first means a sound with
  // samples never becomes empty.
  if (out.empty()) out.push_back(sound.samples.front());
  return out;
}

}  // namespace kxplay
