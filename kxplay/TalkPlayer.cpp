/*
 * Runs one talk on a thread of its own. Start checks the format, opens the microphone and launches
 * Run, which plays queued sound first and otherwise lets Speak hand out a microphone block when
 * its time has come. Input, SetVolume and SetCallback leave their changes under m_mutex for the
 * thread to pick up at its next step. The mutex is released around Play and Speak, so a callback
 * may itself make talk calls. Stop raises m_stopping and wakes the thread.
 */
#include "kxplay/TalkPlayer.h"

#include <algorithm>
#include "kxplay/AudioSink.h"
#include "platform/Clock.h"
#include "sdk/G711.h"
#include "sdk/KxFrame.h"
#include "sdk/LeBytes.h"

namespace kxplay {
namespace {

const auto kFrameSpan = std::chrono::milliseconds(40);
const size_t kMaxHeld = 50;      // two seconds of the device's sound
const uint32_t kAlawFrames = 3;  // the format value of G.711 A-law frames

// Gives 0 for any other codec, which Input turns into a refusal.
int RateOfCodec(uint8_t codec) {
  if (codec == kxframe::kAlaw) return 8000;
  if (codec == kxframe::kAlaw16k) return 16000;
  return 0;
}

uint64_t NowUs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

}  // namespace

TalkPlayer::~TalkPlayer() {
  Stop();
  if (m_thread.joinable()) m_thread.detach();
}

int TalkPlayer::Start(const void* format) {
  if (!format) return -1;
  const size_t n = 20;
  const uint32_t rate = le::U32(format, n, 0);
  if ((rate != 8000 && rate != 16000) || le::U32(format, n, 4) != 16 || le::U32(format, n, 8) != kAlawFrames) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  // A talk that already runs keeps its rate, even when this format names the other one.
  if (m_running) return 0;
  m_running = true;
  m_stopping = false;
  m_rate = static_cast<int>(rate);
  // Opened before the thread exists, because the thread reads m_mic without the lock.
  m_mic = MicSource::Open(m_rate);
  m_thread = std::thread([this] { Run(); });
  return 0;
}

void TalkPlayer::Stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heard.clear();
    if (!m_running) return;
    m_stopping = true;
    m_cv.notify_all();
    // Moved out so that the join happens without the lock: Run needs m_mutex to see m_stopping and
    // leave its loop.
    thread = std::move(m_thread);
  }
  // From the talk's own callback the thread cannot be waited for: it ends
  // as soon as the callback returns.
  if (thread.get_id() == std::this_thread::get_id()) thread.detach();
  else if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_running = false;
  // Input may have queued more sound while the lock was free.
  m_heard.clear();
}

void TalkPlayer::SetCallback(KxPlayMicCallback callback, void* context) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_callback = callback;
  m_context = context;
}

void TalkPlayer::SetVolume(int volume) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_volume = std::clamp(volume, 0, 100);
}

int TalkPlayer::Input(const void* frame, int length) {
  kxframe::Header h;
  if (!kxframe::Parse(frame, length, h) || h.kind != kxframe::kAudio) return -1;
  Sound sound;
  sound.rate = RateOfCodec(h.codec);
  if (sound.rate == 0) return -1;
  const uint8_t* alaw = static_cast<const uint8_t*>(frame) + kxframe::kHeaderSize;
  sound.alaw.assign(alaw, alaw + h.size);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_heard.size() >= kMaxHeld) return KXPLAY_BUFFER_FULL;
  m_heard.push_back(std::move(sound));
  m_cv.notify_all();
  return 0;
}

bool TalkPlayer::Asleep() {
  std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
  // m_asleep stays true until the woken thread holds the lock again, so a pending stop or queued
  // sound has to be checked as well.
  return lock.owns_lock() && (!m_running || (m_asleep && !m_stopping && m_heard.empty()));
}

void TalkPlayer::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  ClockTime next = ::Now();
  while (!m_stopping) {
    if (!m_heard.empty()) {
      Sound sound = std::move(m_heard.front());
      m_heard.pop_front();
      const int volume = m_volume;
      lock.unlock();
      Play(sound, volume);
      lock.lock();
      continue;
    }
    const ClockTime now = ::Now();
    if (now < next) {
      m_asleep = true;
      WaitUntil(m_cv, lock, next, [&] { return m_stopping || !m_heard.empty(); });
      m_asleep = false;
      continue;
    }
    lock.unlock();
    Speak();
    lock.lock();
    // The microphone keeps its 40 ms rhythm; after a hold-up it starts again.
    next += kFrameSpan;
    // If next was 0 and now is 100 ms, next becomes 40, which is already past, so it is set to 140
    // and the missed blocks are not sent in a burst.
    if (next < now) next = now + kFrameSpan;
  }
}

// The volume is at most 100, so a scaled sample still fits 16 bits: 8000 at volume 50 gives 4000.
void TalkPlayer::Play(const Sound& sound, int volume) {
  m_samples.resize(sound.alaw.size());
  for (size_t i = 0; i < sound.alaw.size(); ++i)
    m_samples[i] = static_cast<int16_t>(g711::AlawDecode(sound.alaw[i]) * volume / 100);
  if (!m_samples.empty()) ActiveAudioSink().Play(m_handle, m_samples.data(), m_samples.size(), sound.rate);
}

void TalkPlayer::Speak() {
  KxPlayMicCallback callback;
  void* context;
  int rate;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    callback = m_callback;
    context = m_context;
    rate = m_rate;
  }
  // The microphone is heard from the first block someone takes.
  if (!callback) return;
  // A 25th of a second is 40 ms: 320 samples at 8000 Hz, 640 at 16000 Hz.
  m_samples.resize(static_cast<size_t>(rate / 25));
  m_mic->Read(m_samples.data(), m_samples.size());
  m_alaw.resize(m_samples.size());
  for (size_t i = 0; i < m_samples.size(); ++i) m_alaw[i] = g711::AlawEncode(m_samples[i]);
  kxframe::Header h;
  h.kind = kxframe::kAudio;
  h.codec = rate == 16000 ? kxframe::kAlaw16k : kxframe::kAlaw;
  h.timestampUs = NowUs();
  h.size = static_cast<uint32_t>(m_alaw.size());
  kxframe::Put(m_frame, h, m_alaw.data(), h.size);
  // The frame's bytes lie in a buffer that the next block reuses, so a callback that needs them
  // longer must copy them.
  callback(m_frame.data(), static_cast<int>(m_frame.size()), context);
}

}  // namespace kxplay
