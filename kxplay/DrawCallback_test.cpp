// The draw callback: a working device context on the picture, never under
// the window's surface lock, and a stop that waits for it.
#include <future>
#include "kxplay/PlayerTestSupport.h"
#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "platform/Surface.h"

namespace {

using namespace kxplaytest;

// Everything but the window is atomic because the tests read or set it from their own thread while
// Draw may be running on another.
struct Probe {
  HWND window = nullptr;
  std::atomic<int> calls{0};
  std::atomic<bool> lockFree{true};
  std::atomic<bool> inside{false};
  std::atomic<int> sleepMs{0};
  static void Draw(void* dc, int32_t w, int32_t h, void* context, int32_t, int32_t) {
    auto* probe = static_cast<Probe*>(context);
    probe->inside = true;
    // A white square in the middle of the picture.
    HDC hdc = static_cast<HDC>(dc);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT r{w / 2 - 10, h / 2 - 10, w / 2 + 10, h / 2 + 10};
    FillRect(hdc, &r, white);
    DeleteObject(white);
    // The window's surface can be taken from another thread meanwhile.
    auto taken = std::async(std::launch::async, [window = probe->window] {
      // Taking the surface needs a thread of its own: the question is whether the caller of Draw
      // holds the lock against others.
      WindowPixels pixels(window);
      pixels.KeepUnchanged();
      return static_cast<bool>(pixels);
    });
    // A surface not obtained within two seconds counts as locked by Draw's caller.
    if (taken.wait_for(std::chrono::seconds(2)) != std::future_status::ready) probe->lockFree = false;
    if (probe->sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(probe->sleepMs.load()));
    // Counted before inside is cleared, so whoever sees inside false also sees this call in the
    // count.
    ++probe->calls;
    probe->inside = false;
  }
};

TEST_F(PlayerTest, DrawCallbackDrawsOnThePictureWithoutTheSurfaceLock) {
  KxPlayer player = NewPlayer();
  Probe probe;
  probe.window = window;
  KxPlayRegisterDrawFun(player, &Probe::Draw, &probe);
  Feed(player);
  KxPlayStartPlay(player);
  ASSERT_TRUE(Shown(3));
  KxPlayStopPlay(player);
  EXPECT_TRUE(probe.lockFree);
  std::vector<uint8_t> bgra;
  int w = 0, h = 0;
  ASSERT_TRUE(KxPlayTestLastPicture(window, bgra, w, h));
  // The offset is row times width plus column, at four bytes a pixel: for 352 x 288 it is (144 *
  // 352 + 176) * 4 = 203456. Draw's square reaches from ten pixels before the centre to nine after
  // it, so this pixel is white if the drawing reached the picture.
  const uint8_t* centre = &bgra[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
  EXPECT_EQ(0xFF, centre[0]);
  EXPECT_EQ(0xFF, centre[1]);
  EXPECT_EQ(0xFF, centre[2]);
}

TEST_F(PlayerTest, StopWaitsForARunningDrawCallback) {
  KxPlayer player = NewPlayer();
  Probe probe;
  probe.window = window;
  // The sleep holds Draw open long enough for the stop below to arrive while inside is still true.
  probe.sleepMs = 150;
  KxPlayRegisterDrawFun(player, &Probe::Draw, &probe);
  Feed(player);
  KxPlayStartPlay(player);
  ASSERT_TRUE(PumpUntil([&] { return probe.inside.load(); }, std::chrono::seconds(10)));
  KxPlayStopPlay(player);
  EXPECT_FALSE(probe.inside) << "stop returned while the callback ran";
  // With the stop returned the count must be final; a further 100 ms of pumping gives a late
  // callback the chance to show itself.
  const int calls = probe.calls;
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(calls, probe.calls.load());
}

}  // namespace
