// A player fed by a simulated device's preview and drawing into a window of
// the test's thread, which also receives the player's messages.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <thread>
#include "kxnet/NetTestSupport.h"
#include "kxnet/StreamTestSupport.h"
#include "platform/Window.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"

namespace kxplaytest {

constexpr UINT kPlayerMessage = 0x403;

// Counts draw callbacks; `alive` turns false when the test frees it.
struct DrawLog {
  std::atomic<int> calls{0};
  std::atomic<int> width{0}, height{0}, pictureWidth{0}, pictureHeight{0};
  std::atomic<bool> onTestThread{false};
  std::thread::id testThread = std::this_thread::get_id();
  static void Draw(void*, int32_t w, int32_t h, void* context, int32_t pw, int32_t ph) {
    auto* log = static_cast<DrawLog*>(context);
    log->width = w;
    log->height = h;
    log->pictureWidth = pw;
    log->pictureHeight = ph;
    if (std::this_thread::get_id() == log->testThread) log->onTestThread = true;
    ++log->calls;
  }
};

class PlayerTest : public kxnettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    KxPlayTestForgetPictures();
    KxPlayTestForgetSound();
    login = Login(rec);
    window = MakeWindow(320, 200);
  }
  void TearDown() override {
    StopFeeds();
    for (KxPlayer p : players) KxPlayDestroyPlayInstance(p);
    DestroyWindow(window);
    NetTest::TearDown();
  }
  HWND MakeWindow(int width, int height) {
    WindowParams params;
    params.rect = {0, 0, width, height};
    return CreatePlatformWindow(params, [this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == kPlayerMessage) codes.emplace_back(static_cast<int>(w), l);
      return 0;
    });
  }
  // A started live player on `window`, without cushion unless asked.
  KxPlayer NewPlayer(int cushionMs = 0) {
    KxPlayer p = KxPlayCreatePlayInstance(KXPLAY_LIVE);
    EXPECT_NE(0, p);
    players.push_back(p);
    KxPlaySetCallbackMessage(p, window, kPlayerMessage, this);
    KxPlaySetPlayWnd(p, window);
    KxPlaySetCushionRange(p, cushionMs ? 1 : 0, cushionMs);
    return p;
  }
  // Streams channel 1 of the test recorder into the player; the log lives
  // as long as the test.
  kxnettest::StreamLog& Feed(KxPlayer player, uint8_t streamType = 0) {
    kxnettest::StreamLog& log = logs.emplace_back();
    log.forward = [player](const void* frame, int length) { return KxPlayInputNetFrame(player, frame, length); };
    PreviewParam p = log.Param(1, streamType);
    previews.push_back(KxNetStartPreview(login, &p));
    return log;
  }
  void StopFeeds() {
    for (KxHandle& p : previews) KxNetStopPreview(login, &p);
    previews.clear();
  }
  bool Shown(int atLeast) {
    return PumpUntil(
        [&] {
          std::vector<uint8_t> bgra;
          int w = 0, h = 0, n = 0;
          return KxPlayTestLastPicture(window, bgra, w, h, &n) && n >= atLeast;
        },
        std::chrono::seconds(10));
  }

  // Feeds and starts the player until it showed `count` pictures, stops it
  // and takes the window's last picture.
  bool PlayedPicture(KxPlayer player, int count, std::vector<uint8_t>& bgra, int& w, int& h) {
    Feed(player);
    KxPlayStartPlay(player);
    const bool shown = Shown(count);
    KxPlayStopPlay(player);
    return shown && KxPlayTestLastPicture(window, bgra, w, h);
  }

  kxnettest::Recorder rec;
  KxHandle login = 0;
  HWND window = nullptr;
  std::list<kxnettest::StreamLog> logs;
  std::vector<KxHandle> previews;
  std::vector<KxPlayer> players;
  std::vector<std::pair<int, LPARAM>> codes;  // player messages: code, lParam
};

}  // namespace kxplaytest
