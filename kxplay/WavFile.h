// Reads a WAV file of PCM sound (8- or 16-bit, any rate, any number of
// channels) as 16-bit mono samples, the channels mixed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kxplay {

struct WavSound {
  int rate = 0;
  std::vector<int16_t> samples;  // mono
};

// Files larger than this are refused.
constexpr uintmax_t kMaxWavBytes = 64u << 20;

// False with a reason when the file cannot be read or holds no such sound.
bool ReadWav(const std::string& path, WavSound& out, std::string& error);
// The sound parsed from the bytes of a file.
bool ParseWav(const std::vector<uint8_t>& file, WavSound& out, std::string& error);

// The sound brought to `rate` by taking the nearest sample.
std::vector<int16_t> Resample(const WavSound& sound, int rate);

}  // namespace kxplay
