// The talk of a talk player: on its own thread it plays the device's sound
// (G.711 A-law frames handed in by KxPlayInputNetFrame) into the audio sink,
// scaled by the player's volume, and every 40 ms hands one frame of the
// microphone's sound, encoded the same way, to the registered callback.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include "kxplay/MicSource.h"
#include "sdk/KxPlay.h"

namespace kxplay {

class TalkPlayer {
 public:
  explicit TalkPlayer(KxPlayer handle) : m_handle(handle) {}
  ~TalkPlayer();
  TalkPlayer(const TalkPlayer&) = delete;
  TalkPlayer& operator=(const TalkPlayer&) = delete;

  // 0: started, or running already; -1: a format it cannot play.
  int Start(const void* format);
  // Returns when no callback of this talk runs or will run; the sound held
  // is dropped.
  void Stop();
  void SetCallback(KxPlayMicCallback callback, void* context);
  // 0 (silent) to 100 (as sent, the start value); clamped.
  void SetVolume(int volume);
  // One frame of the device's sound: 0 taken, KXPLAY_BUFFER_FULL, or -1
  // when it is no A-law audio frame.
  int Input(const void* frame, int length);
  // The talk's thread waits with nothing to play (true without a thread);
  // false too while the talk is busy with a caller.
  bool Asleep();

 private:
  struct Sound {
    int rate = 0;
    std::vector<uint8_t> alaw;
  };
  void Run();
  void Play(const Sound& sound, int volume);
  void Speak();

  const KxPlayer m_handle;
  std::thread m_thread;  // touched only by the callers of Start and Stop

  std::mutex m_mutex;  // guards everything below; never held while calling out
  std::condition_variable m_cv;
  bool m_running = false;
  bool m_stopping = false;
  bool m_asleep = false;  // the thread waits for the next 40 ms or for sound
  int m_rate = 8000;
  int m_volume = 100;
  KxPlayMicCallback m_callback = nullptr;
  void* m_context = nullptr;
  std::deque<Sound> m_heard;

  // The thread's own.
  std::unique_ptr<MicSource> m_mic;
  std::vector<int16_t> m_samples;
  std::vector<uint8_t> m_alaw;
  std::vector<uint8_t> m_frame;
};

}  // namespace kxplay
