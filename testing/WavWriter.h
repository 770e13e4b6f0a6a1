// Writes small WAV files for the talk tests.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>
#include "sdk/LeBytes.h"

namespace wavtest {

// The bytes of a PCM WAV file; `samples` are interleaved, 16-bit, or 8-bit
// unsigned in their low byte.
inline std::vector<uint8_t> WavBytes(int rate, int channels, int bits, const std::vector<int>& samples) {
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bits / 8));
  // 44 bytes of headers come before the samples: 12 for RIFF/WAVE, 24 for the "fmt " chunk, 8 for
  // the "data" chunk's name and size. Three 16-bit samples give dataSize 6, n 50 and a RIFF size
  // of 42.
  std::vector<uint8_t> f(44 + dataSize, 0);
  const size_t n = f.size();
  uint8_t* p = f.data();
  // Copies exactly four characters and no terminator, which is why "fmt " carries its space.
  auto id = [&](size_t at, const char* text) {
    for (int i = 0; i < 4; ++i) p[at + static_cast<size_t>(i)] = static_cast<uint8_t>(text[i]);
  };
  id(0, "RIFF");
  le::PutU32(p, n, 4, static_cast<uint32_t>(n - 8));
  id(8, "WAVE");
  id(12, "fmt ");
  // The chunk's body is 16 bytes long, and format 1 is plain PCM.
  le::PutU32(p, n, 16, 16);
  le::PutU16(p, n, 20, 1);
  le::PutU16(p, n, 22, static_cast<uint16_t>(channels));
  le::PutU32(p, n, 24, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per sample frame: 8000 Hz, mono, 16-bit gives 16000 and 2.
  le::PutU32(p, n, 28, static_cast<uint32_t>(rate * channels * bits / 8));
  le::PutU16(p, n, 32, static_cast<uint16_t>(channels * bits / 8));
  le::PutU16(p, n, 34, static_cast<uint16_t>(bits));
  id(36, "data");
  le::PutU32(p, n, 40, dataSize);
  for (size_t i = 0; i < samples.size(); ++i) {
    if (bits == 8) le::PutU8(p, n, 44 + i, static_cast<uint8_t>(samples[i]));
    else le::PutU16(p, n, 44 + i * 2, static_cast<uint16_t>(static_cast<int16_t>(samples[i])));
  }
  return f;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wavtest
