// One player: takes frames from the network, holds them in its jitter
// buffer and, on its own thread, decodes, scales into a picture of its
// window's size, replays the on-screen texts and the overlay its caller
// recorded, runs the draw callback, hands the picture to the window, plays
// the sound and posts its codes. It draws nothing itself: what goes over
// the picture was recorded where it was set.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "kxplay/Decoder.h"
#include "kxplay/Fisheye.h"
#include "kxplay/FrameRate.h"
#include "kxplay/JitterBuffer.h"
#include "kxplay/LocalRecorder.h"
#include "kxplay/OsdStrings.h"
#include "kxplay/Scaler.h"
#include "kxplay/SeekGate.h"
#include "kxplay/SyncGroup.h"
#include "kxplay/ViewArea.h"
#include "platform/Gdi.h"
#include "platform/Overlay.h"
#include "platform/Surface.h"
#include "sdk/KxPlay.h"

namespace kxplay {

// What the player shows now, read by the information calls.
struct PlayFigures {
  int width = 0;
  int height = 0;
  int fps = 0;
  uint32_t decoded = 0;
  bool h264 = false;
  uint64_t lastUs = 0;  // 0: no time
};

class Player {
 public:
  Player(KxPlayer handle, int kind);
  ~Player();

  void Start();
  // Returns when the thread has ended: no callback or post runs after.
  void Stop();
  // 0 taken, KXPLAY_BUFFER_FULL, or -1 for a malformed frame.
  int Input(const void* frame, int length);
  void ClearBuffer();
  // Its caller moves the player's stream (a start, a seek): the move's
  // number, which goes with it to the stream. What the player holds, and
  // every frame that answers an older move, goes undecoded; its group hears
  // of the move now (SyncGroup::Asked). 0 for a master.
  uint32_t NextSeek();

  void SetWindow(HWND window);
  void SetMessage(HWND window, UINT message, void* context);
  void SetDraw(KxPlayDrawCallback callback, void* context);
  // Replaces the overlay drawn over each picture (null: none); the caller
  // keeps no hold on what the player draws.
  void SetOverlay(std::shared_ptr<const Overlay> overlay);
  void SetCushion(bool enable, int depthMs);
  void SetSound(bool open);
  void SetVolume(int volume);
  void SetProportion(bool keep);
  // False for a mode the player does not know.
  bool SetMode(int mode, int value);
  PlayFigures Figures();
  void ClearTime();
  void SetViewArea(const ViewCut& cut);
  OsdStrings& Osd() { return m_osd; }
  Fisheye& Fish() { return m_fisheye; }
  LocalRecorder& Recorder() { return m_recorder; }
  // Saves the last decoded picture; false before the first.
  bool Capture(const std::string& hostPath);
  // The player's thread waits and nothing woke it since (true without a
  // thread); false too while the player is busy with a caller.
  bool Asleep();
  int Kind() const { return m_kind; }

  // Synchronous groups: a master's own group, or the one a member joined.
  std::shared_ptr<SyncGroup> Group();
  void JoinGroup(std::shared_ptr<SyncGroup> group);
  void LeaveGroup();

 private:
  void Run();
  // Tells the player thread something changed; called with m_mutex held.
  void Wake() {
    ++m_wakes;
    m_cv.notify_all();
  }
  // Drops the frames held and the picture decoding; called with m_mutex held.
  void DropHeld();
  void Play(HeldFrame& frame);
  // Keeps the picture as the last one (taking its references) and shows it.
  void ShowPicture(AVFrame& decoded, uint64_t timestampUs);
  // The stream ended at a place it moved to before any picture there (a seek
  // to where nothing is recorded): the window shows nothing of the place it
  // left, and the player has no picture nor time.
  void Blank();
  // What goes over a picture, in order: the on-screen texts, then the
  // caller's overlay (either may be null).
  struct Overlays {
    const OsdTexts* texts;
    const Overlay* overlay;
  };
  // Scaled into the next picture of the window's size with the overlays
  // replayed over it, then handed to the window (no lock held meanwhile).
  void DrawIntoWindow(const AVFrame& picture, HWND window, bool keep, bool masked, const Overlays& overlays);
  // Into the player's own image with the overlays, then the draw callback on
  // it, then the finished picture copied into the next one and handed over.
  void DrawWithCallback(const AVFrame& picture, HWND window, bool keep, bool masked, const Overlays& overlays,
                        KxPlayDrawCallback draw, void* context);
  static void Replay(const Overlays& overlays, const PixelRows& rows);
  bool EnsureCanvas(int width, int height);
  void FreeCanvas();
  void Post(int code);
  void StartMembers(bool start);
  bool SoundPlays();

  const KxPlayer m_handle;
  const int m_kind;
  std::thread m_thread;  // touched only by the callers of Start and Stop

  std::mutex m_mutex;  // guards everything below; never held while calling out
  std::condition_variable m_cv;
  uint64_t m_wakes = 0;   // counts Wake(), so the thread's wait sees any change
  bool m_asleep = false;  // the thread waits, and had seen m_wakes at m_asleepWakes
  uint64_t m_asleepWakes = 0;
  bool m_running = false;
  bool m_stopping = false;
  JitterBuffer m_buffer;
  SeekGate m_seeks;
  bool m_waitKey = true;  // video resumes at a key frame
  HWND m_window = nullptr;
  HWND m_msgWindow = nullptr;
  UINT m_message = 0;
  void* m_msgContext = nullptr;
  KxPlayDrawCallback m_draw = nullptr;
  void* m_drawContext = nullptr;
  std::shared_ptr<const Overlay> m_overlay;  // swapped whole; the thread draws the one it copied
  bool m_soundOpen = false;
  int m_volume = 0;
  bool m_keepProportion = false;
  bool m_masked = false;
  PlayFigures m_figures;
  std::shared_ptr<SyncGroup> m_group;
  bool m_owedData = false;        // a frame was refused: ask for data once drained
  bool m_shownSinceDrop = false;  // a picture was shown since what was held was last dropped
  // Bumped when what is held or the time is dropped: a picture taken out
  // before then is no longer shown nor timed.
  uint64_t m_generation = 0;
  uint64_t m_frameGeneration = 0;  // of the frame playing
  double m_rate = 1;
  int m_modeValue = 0;
  ViewCut m_view;
  FrameRate m_shownRate;  // pictures per second of the stream, shown or skipped

  OsdStrings m_osd;   // its own lock
  Fisheye m_fisheye;  // its own lock
  LocalRecorder m_recorder{[this](RecordEnd end) {
    Post(end == RecordEnd::DiskFull ? KXPLAY_MSG_RECORD_DISK_FULL : KXPLAY_MSG_RECORD_FAILED);
  }};  // its own lock

  std::mutex m_lastLock;  // a leaf: guards the last decoded picture (changed only on the player's thread)
  AVFrame* m_last = nullptr;

  // Owned by the player's thread.
  Decoder m_video{Decoder::kH264};
  Decoder m_audio{Decoder::kAlaw};
  Scaler m_scaler;
  WindowPicture m_picture;     // the next picture for the window
  HBITMAP m_canvas = nullptr;  // the picture the draw callback draws on
  HDC m_canvasDc = nullptr;
  std::vector<int16_t> m_samples;
  bool m_undecodableReported = false;
};

}  // namespace kxplay
