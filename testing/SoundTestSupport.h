// For the talk tests: small WAV files, and what an A-law frame sounds like.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <string>
#include <vector>
#include "sdk/G711.h"
#include "sdk/KxFrame.h"
#include "sdk/LeBytes.h"

namespace wavtest {

// The bytes of a PCM WAV file; `samples` are interleaved, 16-bit, or 8-bit
// unsigned in their low byte.
inline std::vector<uint8_t> WavBytes(int rate, int channels, int bits, const std::vector<int>& samples) {
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bits / 8));
  std::vector<uint8_t> f(44 + dataSize, 0);
  const size_t n = f.size();
  uint8_t* p = f.data();
  auto id = [&](size_t at, const char* text) {
    for (int i = 0; i < 4; ++i) p[at + static_cast<size_t>(i)] = static_cast<uint8_t>(text[i]);
  };
  id(0, "RIFF");
  le::PutU32(p, n, 4, static_cast<uint32_t>(n - 8));
  id(8, "WAVE");
  id(12, "fmt ");
  le::PutU32(p, n, 16, 16);
  le::PutU16(p, n, 20, 1);
  le::PutU16(p, n, 22, static_cast<uint16_t>(channels));
  le::PutU32(p, n, 24, static_cast<uint32_t>(rate));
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

// Frames a talk callback received, in order.
struct FrameLog {
  std::mutex mutex;
  std::condition_variable added;
  std::vector<std::vector<uint8_t>> frames;
  std::atomic<bool> stopped{false};  // set by the test once the talk is stopped
  std::atomic<int> afterStop{0};
  void Add(const void* frame, int length) {
    if (stopped) ++afterStop;
    const uint8_t* p = static_cast<const uint8_t*>(frame);
    {
      std::lock_guard<std::mutex> lock(mutex);
      frames.emplace_back(p, p + length);
    }
    added.notify_all();
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
  }
  // Waits until `n` frames came; the real-time guard only ends a hang.
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return added.wait_for(lock, std::chrono::seconds(60), [&] { return frames.size() >= n; });
  }
};

// The peak and the zero crossings of the sound in one audio frame
// (sdk/KxFrame.h); false when it is no frame.
struct Tone {
  int peak = 0;
  int crossings = 0;
  uint32_t samples = 0;
  uint8_t codec = 0;
};
inline bool ToneOf(const std::vector<uint8_t>& frame, Tone& tone) {
  kxframe::Header h;
  if (!kxframe::Parse(frame.data(), static_cast<int64_t>(frame.size()), h) || h.kind != kxframe::kAudio) return false;
  tone = Tone{0, 0, h.size, h.codec};
  int last = 0;
  for (size_t i = 0; i < h.size; ++i) {
    const int s = g711::AlawDecode(frame[kxframe::kHeaderSize + i]);
    tone.peak = std::max(tone.peak, std::abs(s));
    if (i && (last < 0) != (s < 0)) ++tone.crossings;
    last = s;
  }
  return true;
}

}  // namespace wavtest
