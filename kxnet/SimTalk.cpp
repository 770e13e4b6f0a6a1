/*
 * Plays the device's side of a voice talk and keeps what it hears. Each talk shares its record
 * with a global table keyed by address and port, so FindTalkHeard can read it even after the talk
 * has ended. Hear notes the caller's sample rate and Speak answers in it. One mutex guards the
 * table and one each record; they are never held together.
 */
#include "kxnet/SimTalk.h"

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include "kxnet/SimDevice.h"
#include "sdk/G711.h"
#include "sdk/KxFrame.h"

namespace kxnet {

struct SimTalk::Record {
  std::mutex mutex;
  KxNetTestTalk talk;
};

namespace {

// About 524 seconds of sound at 8000 bytes a second.
const size_t kKeptBytes = 4u << 20;
const int kToneHz = 1000;
const double kToneLevel = 8000;

std::mutex g_mutex;
std::map<std::pair<std::string, uint32_t>, std::shared_ptr<SimTalk::Record>> g_records;

int RateOfCodec(uint8_t codec) {
  if (codec == kxframe::kAlaw) return 8000;
  if (codec == kxframe::kAlaw16k) return 16000;
  return 0;
}

}  // namespace

SimTalk::SimTalk(const std::string& address, uint32_t port, const TalkTarget& target)
    : m_record(std::make_shared<Record>()) {
  KxNetTestTalk& talk = m_record->talk;
  talk.channelTalk = target.channelTalk ? 1 : 0;
  talk.fullTalk = target.fullTalk ? 1 : 0;
  talk.analogChannelTalk = target.analogTalk ? 1 : 0;
  talk.channel = target.channel;
  std::lock_guard<std::mutex> lock(g_mutex);
  // A new talk to the same device takes the entry; an older one still running keeps its own
  // record, which can no longer be found.
  g_records[{address, port}] = m_record;
}

void SimTalk::Speak(Bytes& frame) {
  int rate;
  {
    std::lock_guard<std::mutex> lock(m_record->mutex);
    rate = m_record->talk.rate ? m_record->talk.rate : 8000;
    ++m_record->talk.spoken;
  }
  // A 25th of a second: 320 samples at 8000 Hz, 640 at 16000.
  Bytes sound(static_cast<size_t>(rate / 25));
  for (uint8_t& s : sound) {
    s = g711::AlawEncode(static_cast<int16_t>(kToneLevel * std::sin(2 * M_PI * m_phase)));
    // The phase counts cycles and carries over to the next frame, so the tone runs on without a
    // jump. At 8000 Hz a step is 0.125.
    m_phase += static_cast<double>(kToneHz) / rate;
    if (m_phase >= 1) m_phase -= 1;
  }
  kxframe::Header h;
  h.kind = kxframe::kAudio;
  h.codec = rate == 16000 ? kxframe::kAlaw16k : kxframe::kAlaw;
  h.timestampUs = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  h.size = static_cast<uint32_t>(sound.size());
  kxframe::Put(frame, h, sound.data(), h.size);
}

bool SimTalk::Hear(const uint8_t* frame, size_t length) {
  kxframe::Header h;
  if (!kxframe::Parse(frame, static_cast<int64_t>(length), h) || h.kind != kxframe::kAudio) return false;
  const int rate = RateOfCodec(h.codec);
  if (rate == 0) return false;
  const uint8_t* sound = frame + kxframe::kHeaderSize;
  std::lock_guard<std::mutex> lock(m_record->mutex);
  KxNetTestTalk& talk = m_record->talk;
  talk.rate = rate;
  ++talk.heard;
  // Once full, frames still count as heard but their sound is dropped; with 100 bytes left, a
  // 320-byte frame adds 100.
  const size_t room = kKeptBytes - std::min(kKeptBytes, talk.alaw.size());
  talk.alaw.insert(talk.alaw.end(), sound, sound + std::min<size_t>(room, h.size));
  return true;
}

bool FindTalkHeard(const std::string& address, uint32_t port, KxNetTestTalk& out) {
  std::shared_ptr<SimTalk::Record> record;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_records.find({address, port});
    if (it == g_records.end()) return false;
    // The shared pointer keeps the record alive if the table is cleared meanwhile.
    record = it->second;
  }
  std::lock_guard<std::mutex> lock(record->mutex);
  out = record->talk;
  return true;
}

void ForgetTalksHeard() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_records.clear();
}

// A channel talk needs the channel; the device itself always talks.
std::unique_ptr<TalkStream> SimLink::OpenTalk(const TalkTarget& target) {
  const DeviceProfile& profile = m_device->Profile();
  if ((target.channelTalk || target.analogTalk) && (target.channel < 0 || target.channel >= profile.channels))
    return nullptr;
  return std::make_unique<SimTalk>(profile.address, profile.port, target);
}

}  // namespace kxnet
