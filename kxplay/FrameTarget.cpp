// The default frame target: the window's client size, and the last picture
// of each window kept where tests can read it.
#include "kxplay/FrameTarget.h"

#include <map>
#include <mutex>
#include "platform/WindowTree.h"
#include "sdk/KxPlayTest.h"

namespace kxplay {
namespace {

class LastPictureTarget : public FrameTarget {
 public:
  bool Size(HWND window, int& width, int& height) override {
    RECT r{};
    if (!window || !GetClientRect(window, &r)) return false;
    width = RectWidth(r);
    height = RectHeight(r);
    return width > 0 && height > 0;
  }
  void Present(HWND window, Picture& picture) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    Shown& shown = m_shown[window];
    // A swap, not a copy: the player draws its next picture into the
    // buffer of the one before.
    std::swap(shown.picture, picture);
    ++shown.count;
  }
  bool Last(HWND window, Picture& out, int& count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_shown.find(window);
    if (it == m_shown.end()) return false;
    out = it->second.picture;
    count = it->second.count;
    return true;
  }
  void Forget() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.clear();
  }

 private:
  struct Shown {
    Picture picture;
    int count = 0;
  };
  std::mutex m_mutex;
  std::map<HWND, Shown> m_shown;
};

LastPictureTarget& Default() {
  static auto* target = new LastPictureTarget();  // player threads may outlive static destruction
  return *target;
}

}  // namespace

FrameTarget& ActiveFrameTarget() { return Default(); }

}  // namespace kxplay

bool KxPlayTestLastPicture(HWND window, std::vector<uint8_t>& bgra, int& width, int& height, int* shown) {
  kxplay::Picture picture;
  int count = 0;
  if (!kxplay::Default().Last(window, picture, count)) return false;
  bgra = std::move(picture.bgra);
  width = picture.width;
  height = picture.height;
  if (shown) *shown = count;
  return true;
}

void KxPlayTestForgetPictures() { kxplay::Default().Forget(); }
