#include "kxplay/Player.h"

#include <algorithm>
#include <cstring>
#include "kxplay/AudioSink.h"
#include "kxplay/Players.h"
#include "kxplay/ShownPictures.h"
#include "kxplay/Snapshot.h"
#include "platform/Bitmap.h"
#include "platform/Dc.h"
#include "platform/Surface.h"
#include "platform/MessageQueue.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace kxplay {

Player::Player(KxPlayer handle, int kind) : m_handle(handle), m_kind(kind), m_last(av_frame_alloc()) {
  if (kind == KXPLAY_RECORDED) m_buffer.SetPaced(true);
  if (kind == KXPLAY_LIVE) m_buffer.SetBounded(true);
  // Pictures skipped to bound the latency are still pictures of the stream:
  // the frame rate is the stream's, however busy the machine.
  m_buffer.OnSkippedPicture([this](uint64_t timestampUs) { m_shownRate.Note(timestampUs, m_figures.fps); });
  if (kind == KXPLAY_SYNC_MASTER) m_group = std::make_shared<SyncGroup>();
}

Player::~Player() {
  Stop();
  FreeCanvas();
  av_frame_free(&m_last);
}

void Player::Start() {
  // A master has no thread of its own: it starts its group.
  if (m_kind == KXPLAY_SYNC_MASTER) return StartMembers(true);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_running) return;
  m_running = true;
  m_stopping = false;
  m_thread = std::thread([this] { Run(); });
}

void Player::Stop() {
  if (m_kind == KXPLAY_SYNC_MASTER) return StartMembers(false);
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running) return;
    m_stopping = true;
    Wake();
    thread = std::move(m_thread);
  }
  // From the player's own draw callback the thread cannot be waited for: it
  // ends as soon as the callback returns.
  if (thread.get_id() == std::this_thread::get_id()) thread.detach();
  else if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_running = false;
  m_buffer.Clear();
  m_waitKey = true;
}

int Player::Input(const void* frame, int length) {
  kxframe::Header header;
  if (!kxframe::Parse(frame, length, header)) return -1;
  const uint8_t* payload = static_cast<const uint8_t*>(frame) + kxframe::kHeaderSize;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kind == KXPLAY_SYNC_MASTER) return -1;
    switch (m_seeks.Take(header)) {
      case SeekGate::Verdict::kDrop:
        return 0;  // taken, and let go: it answers a move given up
      case SeekGate::Verdict::kMove:
        // The stream moved: what is held belongs to the old place.
        DropHeld();
        // The group's clock may have run on while this member waited for
        // frames of the new place: it must not wait for a jump the others
        // never make.
        if (m_group) m_group->Moved(m_handle);
        break;
      case SeekGate::Verdict::kTake:
        break;
    }
    HeldFrame held;
    held.header = header;
    held.arrival = Now();
    // Copied into one of the buffers of frames already played, if any fits.
    if (!m_buffer.Full()) held.payload = m_buffer.Pool().Copy(payload, header.size);
    // Without room, or without memory, the sender tries again later.
    if ((header.size > 0 && held.payload.empty()) || !m_buffer.Push(std::move(held))) {
      m_owedData = true;
      return KXPLAY_BUFFER_FULL;
    }
    if (m_buffer.Waiting()) Wake();
  }
  // A recording takes each frame once, as the player took it.
  m_recorder.Write(header, payload);
  return 0;
}

bool Player::Asleep() {
  std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
  return lock.owns_lock() && (!m_running || (m_asleep && m_wakes == m_asleepWakes));
}

void Player::ClearBuffer() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The stream goes on at the same place: no move for the group.
  DropHeld();
}

uint32_t Player::NextSeek() {
  if (m_kind == KXPLAY_SYNC_MASTER) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint32_t seek = m_seeks.Ask();
  DropHeld();
  if (m_group) m_group->Asked(m_handle);
  return seek;
}

void Player::DropHeld() {
  m_buffer.Clear();
  m_waitKey = true;
  m_shownSinceDrop = false;
  ++m_generation;
}

void Player::SetWindow(HWND window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_window = window;
}

void Player::SetMessage(HWND window, UINT message, void* context) {
  if (m_kind == KXPLAY_SYNC_MASTER) m_group->SetMessage(window, message, context);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_msgWindow = window;
  m_message = message;
  m_msgContext = context;
}

void Player::SetDraw(KxPlayDrawCallback callback, void* context) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_draw = callback;
  m_drawContext = context;
}

void Player::SetOverlay(std::shared_ptr<const Overlay> overlay) {
  if (overlay && overlay->Empty()) overlay.reset();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_overlay.swap(overlay);
  // The old one goes after the lock, here or on the player's thread.
}

void Player::SetCushion(bool enable, int depthMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_buffer.SetCushion(enable, depthMs);
  Wake();
}

void Player::SetSound(bool open) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_soundOpen = open;
}

void Player::SetVolume(int volume) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_volume = std::clamp(volume, 0, 100);
}

void Player::SetProportion(bool keep) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_keepProportion = keep;
}

bool Player::SetMode(int mode, int value) {
  if (m_kind == KXPLAY_SYNC_MASTER) {
    if (!m_group->SetMode(mode)) return false;
    // The members wait for times of the old pace.
    for (KxPlayer member : m_group->Members()) {
      auto player = Players::Get().Find(member);
      if (!player) continue;
      std::lock_guard<std::mutex> lock(player->m_mutex);
      player->Wake();
    }
    return true;
  }
  const PlayMode m = PlayModeOf(mode);
  const auto now = Now();
  std::lock_guard<std::mutex> lock(m_mutex);
  if (mode == KXPLAY_MODE_MASKED) {
    m_masked = true;
    return true;
  }
  if (m.kind == PlayMode::kUnknown) return false;
  m_modeValue = value;
  // A member keeps its modes, but the group's clock moves it.
  if (m_group) return true;
  switch (m.kind) {
    case PlayMode::kRate:
      m_buffer.SetPaused(now, false);
      m_buffer.SetRate(now, m.rate);
      m_rate = m.rate;
      break;
    case PlayMode::kPause:
      m_buffer.SetPaused(now, !m_buffer.Paused());
      break;
    case PlayMode::kStep:
      m_buffer.SetPaused(now, true);
      m_buffer.Step();
      break;
    case PlayMode::kUnknown:
      break;
  }
  Wake();
  return true;
}

std::shared_ptr<SyncGroup> Player::Group() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_group;
}

void Player::JoinGroup(std::shared_ptr<SyncGroup> group) {
  LeaveGroup();
  group->Join(m_handle);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_group = group;
  m_buffer.SetGroup(std::move(group), m_handle);
  Wake();
}

void Player::LeaveGroup() {
  std::shared_ptr<SyncGroup> group;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kind == KXPLAY_SYNC_MASTER) return;
    group = std::move(m_group);
    m_buffer.SetGroup(nullptr, 0);
  }
  if (group) group->Leave(m_handle);
}

void Player::StartMembers(bool start) {
  if (start) m_group->Start();
  else m_group->Stop();
  for (KxPlayer member : m_group->Members()) {
    auto player = Players::Get().Find(member);
    if (!player) continue;
    if (start) player->Start();
    else player->Stop();
  }
}

bool Player::SoundPlays() {
  if (!m_soundOpen || m_buffer.Paused() || m_rate != 1) return false;
  return !m_group || m_group->Normal();
}

PlayFigures Player::Figures() {
  if (m_kind == KXPLAY_SYNC_MASTER) {
    PlayFigures f;
    f.lastUs = m_group->NowUs();
    return f;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_figures;
}

void Player::ClearTime() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_figures.lastUs = 0;
  ++m_generation;
}

void Player::SetViewArea(const ViewCut& cut) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_view = cut;
}

bool Player::Capture(const std::string& hostPath) {
  AVFrame* picture = av_frame_alloc();
  bool ok = false;
  {
    std::lock_guard<std::mutex> lock(m_lastLock);
    ok = picture && m_last && m_last->width > 0 && av_frame_ref(picture, m_last) >= 0;
  }
  // Saved outside the lock: the player's thread goes on meanwhile.
  ok = ok && SavePicture(*picture, hostPath);
  av_frame_free(&picture);
  return ok;
}

void Player::Post(int code) {
  HWND window;
  UINT message;
  void* context;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    window = m_msgWindow;
    message = m_message;
    context = m_msgContext;
  }
  if (window) PostMessageW(window, message, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(context));
}

void Player::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping) {
    HeldFrame frame;
    ClockTime wake;
    const bool due = m_buffer.Pop(Now(), frame, wake);
    bool underrun = m_buffer.TakeUnderrun();
    // In a gap while its group plays: nothing of the place it left stays.
    const bool blank = m_buffer.TakeBlank() && !m_shownSinceDrop;
    if (m_owedData && m_buffer.Size() <= JitterBuffer::kCapacity / 2) {
      // The sender waits since it was refused: ask once there is room.
      m_owedData = false;
      underrun = true;
    }
    if (!due && !underrun && !blank) {
      const uint64_t seen = m_wakes;
      m_asleep = true;
      m_asleepWakes = seen;
      WaitUntil(m_cv, lock, wake, [&] { return m_wakes != seen; });
      m_asleep = false;
      continue;
    }
    m_frameGeneration = m_generation;
    lock.unlock();
    if (blank) Blank();
    if (underrun) Post(KXPLAY_MSG_WANT_DATA);
    if (due) Play(frame);
    lock.lock();
    m_buffer.Pool().Give(std::move(frame.payload));
  }
}

void Player::Play(HeldFrame& frame) {
  switch (frame.header.kind) {
    case kxframe::kVideo: {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waitKey && !frame.header.key) return;
        m_waitKey = false;
      }
      const uint64_t ts = frame.header.timestampUs;
      bool ok = frame.header.codec == kxframe::kH264 &&
                m_video.Decode(
                    frame.payload.data(), frame.payload.size(), [&](AVFrame& picture) { ShowPicture(picture, ts); },
                    frame.payload.Buffer());
      if (ok) return;
      // Skip to the next key frame; say so once per broken run.
      m_video.Flush();
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waitKey = true;
      }
      if (!m_undecodableReported) Post(KXPLAY_MSG_UNDECODABLE);
      m_undecodableReported = true;
      return;
    }
    case kxframe::kAudio: {
      double gain;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!SoundPlays()) return;
        gain = m_volume / 100.0;
      }
      if (frame.header.codec != kxframe::kAlaw) return;
      m_audio.Decode(
          frame.payload.data(), frame.payload.size(),
          [&](AVFrame& sound) {
            SamplesOf(sound, gain, m_samples);
            if (!m_samples.empty()) ActiveAudioSink().Play(m_handle, m_samples.data(), m_samples.size(), 8000);
          },
          frame.payload.Buffer());
      return;
    }
    case kxframe::kEnd: {
      bool blank;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        blank = !m_shownSinceDrop && m_frameGeneration == m_generation;
      }
      if (blank) Blank();
      // A stream that ends lost says so itself; for the group it ended here.
      if (!frame.header.lost) Post(KXPLAY_MSG_END);
      std::shared_ptr<SyncGroup> group = Group();
      if (group) group->Ended(m_handle);
      return;
    }
  }
}

void Player::ShowPicture(AVFrame& decoded, uint64_t timestampUs) {
  m_undecodableReported = false;
  {
    // Kept for snapshots by taking over the decoder's references: nothing
    // is copied. Only this thread changes the kept picture, so it reads it
    // below without the lock.
    std::lock_guard<std::mutex> lock(m_lastLock);
    if (m_last) {
      av_frame_unref(m_last);
      av_frame_move_ref(m_last, &decoded);
    }
  }
  const AVFrame& picture = m_last ? *m_last : decoded;
  HWND window;
  bool keep, masked;
  KxPlayDrawCallback draw;
  void* drawContext;
  std::shared_ptr<const Overlay> overlay;
  ViewCut view;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frameGeneration != m_generation) return;  // dropped while it decoded
    PlayFigures& f = m_figures;
    f.width = picture.width;
    f.height = picture.height;
    f.h264 = true;
    ++f.decoded;
    f.lastUs = timestampUs;
    m_shownSinceDrop = true;
    m_shownRate.Note(timestampUs, f.fps);
    window = m_window;
    keep = m_keepProportion;
    masked = m_masked;
    draw = m_draw;
    drawContext = m_drawContext;
    overlay = m_overlay;
    view = m_view;
  }
  if (!window) return;
  const AVFrame* dewarped = m_fisheye.Dewarp(picture);
  const AVFrame& source = dewarped ? *dewarped : picture;
  AVFrame cut;
  const AVFrame& shown = !view.Whole() && CutPicture(source, view, cut) ? cut : source;
  // The texts as their caller recorded them: replayed, never drawn here.
  const std::shared_ptr<const OsdTexts> texts = m_osd.Shown();
  const Overlays overlays{texts.get(), overlay.get()};
  if (draw) DrawWithCallback(shown, window, keep, masked, overlays, draw, drawContext);
  else DrawIntoWindow(shown, window, keep, masked, overlays);
}

void Player::Blank() {
  {
    // Nothing was shown yet: nothing to take away.
    std::lock_guard<std::mutex> lock(m_lastLock);
    if (!m_last || m_last->width <= 0) return;
    av_frame_unref(m_last);
  }
  HWND window;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_figures.lastUs = 0;
    window = m_window;
  }
  RECT client{};
  if (!window || !GetClientRect(window, &client) || !m_picture.Ensure(RectWidth(client), RectHeight(client))) return;
  for (int y = 0; y < m_picture.Height(); ++y)
    std::memset(m_picture.Data() + static_cast<size_t>(y) * m_picture.Stride(), 0,
                static_cast<size_t>(m_picture.Width()) * 4);
  if (m_picture.Present(window)) CountShown(window, 0);
}

void Player::Replay(const Overlays& overlays, const PixelRows& rows) {
  if (overlays.texts) ReplayOsdTexts(*overlays.texts, rows.data, rows.stride, rows.width, rows.height);
  // An overlay of another size waits for the one its owner records after
  // the resize.
  if (overlays.overlay) ReplayOverlay(*overlays.overlay, rows.data, rows.stride, rows.width, rows.height);
}

void Player::DrawIntoWindow(const AVFrame& picture, HWND window, bool keep, bool masked, const Overlays& overlays) {
  RECT client{};
  if (!GetClientRect(window, &client) || !m_picture.Ensure(RectWidth(client), RectHeight(client))) return;
  const PixelRows rows{m_picture.Data(), m_picture.Stride(), m_picture.Width(), m_picture.Height()};
  if (masked) FillMasked(rows);
  else if (!m_scaler.Draw(picture, FitPicture(picture.width, picture.height, rows.width, rows.height, keep), rows))
    return;
  Replay(overlays, rows);
  // A window that changed size meanwhile gets the next picture instead.
  if (m_picture.Present(window)) CountShown(window, Figures().lastUs);
}

void Player::DrawWithCallback(const AVFrame& picture, HWND window, bool keep, bool masked, const Overlays& overlays,
                              KxPlayDrawCallback draw, void* context) {
  RECT client{};
  if (!GetClientRect(window, &client) || !EnsureCanvas(RectWidth(client), RectHeight(client))) return;
  int width, height;
  {
    BitmapPixels canvas(m_canvas);
    const PixelRows rows{canvas.Data(), canvas.Stride(), canvas.Width(), canvas.Height()};
    width = rows.width;
    height = rows.height;
    if (masked) FillMasked(rows);
    else if (!m_scaler.Draw(picture, FitPicture(picture.width, picture.height, width, height, keep), rows)) return;
    Replay(overlays, rows);
  }
  if (draw) draw(m_canvasDc, width, height, context, picture.width, picture.height);
  if (!m_picture.Ensure(width, height)) return;
  {
    BitmapPixels canvas(m_canvas);
    for (int y = 0; y < height; ++y)
      std::memcpy(m_picture.Data() + static_cast<size_t>(y) * m_picture.Stride(),
                  canvas.Data() + static_cast<size_t>(y) * canvas.Stride(), static_cast<size_t>(width) * 4);
  }
  if (m_picture.Present(window)) CountShown(window, Figures().lastUs);
}

bool Player::EnsureCanvas(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  SIZE size{};
  if (m_canvas && GetBitmapSize(m_canvas, &size) && size.cx == width && size.cy == height) return true;
  FreeCanvas();
  m_canvas = CreateBitmap32(width, height);
  if (!m_canvas) return false;
  BitmapPixels canvas(m_canvas);
  m_canvasDc = CreateSurfaceDC(canvas.Surface());
  return m_canvasDc != nullptr;
}

void Player::FreeCanvas() {
  if (m_canvasDc) DeleteDC(m_canvasDc);
  if (m_canvas) DeleteObject(m_canvas);
  m_canvasDc = nullptr;
  m_canvas = nullptr;
}

}  // namespace kxplay
