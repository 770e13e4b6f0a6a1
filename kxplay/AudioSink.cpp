/*
 * Measures sound instead of playing it. Player threads hand blocks to the one CountingSink through
 * ActiveAudioSink, and the test functions at the end read or clear its per-player totals under the
 * same mutex.
 */
#include "kxplay/AudioSink.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include "sdk/KxPlayTest.h"

namespace kxplay {
namespace {

class CountingSink : public AudioSink {
 public:
  void Play(KxPlayer player, const int16_t* samples, size_t count, int) override {
    int peak = 0;
    // Widened to int first, as the magnitude of -32768 is 32768, beyond 16 bits.
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    std::lock_guard<std::mutex> lock(m_mutex);
    Heard& heard = m_heard[player];
    heard.samples += static_cast<int64_t>(count);
    // Samples add up over all blocks, but the peak is replaced, so a silent block brings it back
    // to 0.
    heard.peak = peak;
  }
  bool Find(KxPlayer player, int64_t& samples, int& peak) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_heard.find(player);
    if (it == m_heard.end()) return false;
    samples = it->second.samples;
    peak = it->second.peak;
    return true;
  }
  void Forget() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heard.clear();
  }

 private:
  struct Heard {
    int64_t samples = 0;
    int peak = 0;  // of the last block
  };
  std::mutex m_mutex;
  std::map<KxPlayer, Heard> m_heard;
};

CountingSink& Default() {
  static auto* sink = new CountingSink();  // player threads may outlive static destruction
  return *sink;
}

}  // namespace

AudioSink& ActiveAudioSink() { return Default(); }

}  // namespace kxplay

// Answers 0 and leaves the outputs untouched for a player not heard since the last forget. Either
// pointer may be null.
int KxPlayTestSound(KxPlayer player, int64_t* samples, int* peak) {
  int64_t s = 0;
  int p = 0;
  if (!kxplay::Default().Find(player, s, p)) return 0;
  if (samples) *samples = s;
  if (peak) *peak = p;
  return 1;
}

void KxPlayTestForgetSound() { kxplay::Default().Forget(); }
