// The per-player calls: each finds its player and hands the call on.
#include "kxplay/CreateFailure.h"
#include "kxplay/Players.h"
#include "kxplay/TalkTable.h"
#include "sdk/KxFrame.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"
#include "sdk/LeBytes.h"

using kxplay::Player;
using kxplay::Players;

namespace {
// Runs `f` on the player; -1 when there is none.
template <typename F>
int With(KxPlayer player, F f) {
  // The result of `f` is dropped, so 0 says only that the player was found. Calls whose player
  // method can refuse, such as `Input` and `SetMode`, look the player up themselves to pass the
  // refusal on.
  auto found = Players::Get().Find(player);
  if (!found) return -1;
  f(*found);
  return 0;
}
}  // namespace

extern "C" KxPlayer KxPlayCreatePlayInstance(int kind) {
  // A kind outside the range gets 0, the value for no player, before `TakeCreateFailure` is asked,
  // so a bad kind does not reach it.
  if (kind < KXPLAY_RECORDED || kind > KXPLAY_SYNC_MASTER) return 0;
  if (kxplay::TakeCreateFailure(kind)) return 0;
  return Players::Get().Create(kind);
}

extern "C" int KxPlayDestroyPlayInstance(KxPlayer player) {
  // Done before the player is looked for, so it happens even when the call then returns -1.
  kxplay::TalkTable::Get().Remove(player);
  // Taking the player out makes a second destroy of the same handle return -1. `Stop` returns once
  // the player's thread has ended, so after this call the caller may free the context of its draw
  // callback.
  auto found = Players::Get().Take(player);
  if (!found) return -1;
  found->Stop();
  found->LeaveGroup();
  return 0;
}

extern "C" int KxPlayStartPlay(KxPlayer player) {
  return With(player, [](Player& p) { p.Start(); });
}
extern "C" int KxPlayStopPlay(KxPlayer player) {
  return With(player, [](Player& p) { p.Stop(); });
}
extern "C" int KxPlaySetPlayWnd(KxPlayer player, HWND window) {
  return With(player, [&](Player& p) { p.SetWindow(window); });
}
extern "C" int KxPlaySetCallbackMessage(KxPlayer player, HWND window, UINT message, void* context) {
  return With(player, [&](Player& p) { p.SetMessage(window, message, context); });
}
extern "C" int KxPlayRegisterDrawFun(KxPlayer player, KxPlayDrawCallback callback, void* context) {
  return With(player, [&](Player& p) { p.SetDraw(callback, context); });
}

int KxPlaySetOverlay(KxPlayer player, std::shared_ptr<const Overlay> overlay) {
  return With(player, [&](Player& p) { p.SetOverlay(std::move(overlay)); });
}
extern "C" int KxPlaySetCushionRange(KxPlayer player, int enable, int depthMs) {
  return With(player, [&](Player& p) { p.SetCushion(enable != 0, depthMs); });
}

extern "C" int KxPlayInputNetFrame(KxPlayer player, const void* frame, int length) {
  // A talk under this handle gets the frame instead of the player, and its answer is the result.
  if (auto talk = kxplay::TalkTable::Get().Obtain(player)) return talk->Input(frame, length);
  auto found = Players::Get().Find(player);
  // -1 stands for both a missing player and a malformed frame. KXPLAY_BUFFER_FULL means the frame
  // was not taken and must be given again.
  return found ? found->Input(frame, length) : -1;
}

extern "C" int KxPlayClearFrameBuffer(KxPlayer player) {
  return With(player, [](Player& p) { p.ClearBuffer(); });
}

extern "C" uint32_t KxPlayNextSeek(KxPlayer player) {
  auto found = Players::Get().Find(player);
  // 0 means either no such player or a synchronous master.
  return found ? found->NextSeek() : 0;
}
extern "C" int KxPlayClearFlag(int flag) {
  if (flag != 1) return -1;
  // Goes to the players in the table, not to one handle.
  Players::Get().ForEach([](Player& p) { p.ClearBuffer(); });
  return 0;
}

extern "C" int KxPlayOpenSound(KxPlayer player) {
  return With(player, [](Player& p) { p.SetSound(true); });
}
extern "C" int KxPlayCloseSound(KxPlayer player) {
  return With(player, [](Player& p) { p.SetSound(false); });
}
extern "C" int KxPlaySetPlayVolume_s(KxPlayer player, int volume) {
  // Unlike a frame, the volume goes to both the talk and the player; the result tells only whether
  // the player was found.
  if (auto talk = kxplay::TalkTable::Get().Obtain(player)) talk->SetVolume(volume);
  return With(player, [&](Player& p) { p.SetVolume(volume); });
}
extern "C" int KxPlayRenderActualProportion(KxPlayer player, int on) {
  return With(player, [&](Player& p) { p.SetProportion(on != 0); });
}
extern "C" int KxPlaySetPlayMode(KxPlayer player, int mode, int value) {
  auto found = Players::Get().Find(player);
  return found && found->SetMode(mode, value) ? 0 : -1;
}

extern "C" int KxPlayGetPlayPicSize(KxPlayer player, int* width, int* height) {
  return With(player, [&](Player& p) {
    kxplay::PlayFigures f = p.Figures();
    // Either pointer may be null. Without a player neither is written.
    if (width) *width = f.width;
    if (height) *height = f.height;
  });
}

extern "C" int KxPlayGetFrameRate(KxPlayer player, int) {
  auto found = Players::Get().Find(player);
  return found ? found->Figures().fps : 0;
}

extern "C" int KxPlayGetFrameInfo(KxPlayer player, void* info) {
  if (!info) return -1;
  return With(player, [&](Player& p) {
    // One copy of the figures fills the whole record, so its fields belong together.
    kxplay::PlayFigures f = p.Figures();
    // `info` must have room for this many bytes; the offsets below are the record's layout for
    // callers.
    const size_t n = KXPLAY_FRAME_INFO_SIZE;
    le::PutU32(info, n, 0, static_cast<uint32_t>(f.width));
    le::PutU32(info, n, 4, static_cast<uint32_t>(f.height));
    le::PutU32(info, n, 8, static_cast<uint32_t>(f.fps));
    le::PutU32(info, n, 12, f.decoded);
    le::PutI32(info, n, 16, f.h264 ? 1 : 0);
    le::PutU8(info, n, 20, 0);
    // The time starts at 24, a multiple of 8; bytes 21 to 23 are left as the caller had them.
    le::PutU64(info, n, 24, f.lastUs);
  });
}

extern "C" int64_t KxPlayGetCurPlayedTime(KxPlayer player) {
  auto found = Players::Get().Find(player);
  // Microseconds; 0 is both no time yet and no player.
  return found ? static_cast<int64_t>(found->Figures().lastUs) : 0;
}

extern "C" int KxPlayClearTime(KxPlayer player) {
  return With(player, [](Player& p) { p.ClearTime(); });
}

extern "C" int KxPlayTestPlayerCount() { return Players::Get().Count(); }
