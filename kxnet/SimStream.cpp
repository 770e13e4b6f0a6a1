/*
 * Produces a simulated live stream: the first Next fetches the encoded loop and notes the time,
 * and later calls step through the loop, with a tone frame after each picture if audio is on.
 * Timestamps are computed from that start, so they stay evenly spaced however late the reader
 * calls. The position is kept without a lock, so calls to Next must not overlap.
 */
#include "kxnet/SimStream.h"

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include "platform/Clock.h"
#include "sdk/G711.h"
#include "sdk/KxFrame.h"

namespace kxnet {
namespace {

uint64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

uint64_t FilmedNow(int fps) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(::Now().time_since_epoch()).count();
  // Multiplies before dividing to keep part seconds: 2,060,000 us at 25 fps gives frame 51.
  return static_cast<uint64_t>(us) * static_cast<uint64_t>(fps) / 1000000ULL;
}

const Bytes& ToneFrame(int fps) {
  static std::mutex mutex;
  static std::map<int, Bytes> tones;
  std::lock_guard<std::mutex> lock(mutex);
  // Made once per rate. Map entries do not move, so the returned reference stays good after the
  // lock is gone.
  Bytes& tone = tones[fps];
  if (tone.empty()) {
    // At 25 fps this is 320 samples, 16 full cycles of 20, so repeated frames join smoothly. The
    // rate must not be 0.
    const int samples = 8000 / fps;
    for (int i = 0; i < samples; ++i)
      tone.push_back(g711::AlawEncode(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 400 * i / 8000.0))));
  }
  return tone;
}

SimStream::SimStream(LoopSpec spec, bool audio, bool joinRunning, Stalls stalls)
    : m_stalls(std::move(stalls)), m_spec(std::move(spec)), m_audio(audio), m_joinRunning(joinRunning) {}

bool SimStream::LinkHeld(std::chrono::milliseconds sinceStart) const {
  for (const auto& [from, to] : m_stalls)
    if (sinceStart >= from && sinceStart < to) return true;
  return false;
}

bool SimStream::Next(Bytes& frame, uint64_t& timestampUs) {
  if (!m_loop) {
    m_loop = CachedLoop(m_spec);
    if (!m_loop || m_loop->frames.empty()) return false;
    m_startUs = NowUs();
    if (m_joinRunning) m_first = FilmedNow(m_loop->fps) % m_loop->frames.size();
  }
  // Frame n of the stream, whatever loop it is in, was filmed n frame spans
  // after the start.
  const uint64_t n = m_soundDue ? m_frame - 1 : m_frame;
  // A sound shares its picture's time, though m_frame has already moved on: at 25 fps picture 3
  // and its sound both bear start + 120,000 us.
  timestampUs = m_startUs + n * 1000000ULL / static_cast<uint64_t>(m_loop->fps);
  kxframe::Header h;
  h.timestampUs = timestampUs;
  h.fps = static_cast<uint8_t>(m_loop->fps);
  if (m_soundDue) {
    const Bytes& tone = ToneFrame(m_loop->fps);
    h.kind = kxframe::kAudio;
    h.codec = kxframe::kAlaw;
    kxframe::Put(frame, h, tone.data(), static_cast<uint32_t>(tone.size()));
    m_soundDue = false;
    return true;
  }
  // A 50-frame loop begun at 48 goes on 48, 49, 0.
  const size_t i = (m_first + m_frame) % m_loop->frames.size();
  const Bytes& data = m_loop->frames[i];
  h.kind = kxframe::kVideo;
  h.codec = kxframe::kH264;
  h.key = m_loop->key[i];
  h.width = static_cast<uint16_t>(m_loop->width);
  h.height = static_cast<uint16_t>(m_loop->height);
  kxframe::Put(frame, h, data.data(), static_cast<uint32_t>(data.size()));
  ++m_frame;
  m_soundDue = m_audio;
  return true;
}

}  // namespace kxnet
