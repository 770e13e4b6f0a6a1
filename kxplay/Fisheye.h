// A player's fisheye view: the round picture of a ceiling fisheye lens
// unwrapped by polar mapping (nearest pixel) into
//   mode 0  the picture as it comes;
//   mode 1  a panorama: the whole ring, 360 degrees across, outer edge on top;
//   mode 2  one view: a 90-degree sector turned by pan, its radial band
//           narrowed by zoom and moved by tilt;
//   mode 3  four 90-degree views in a 2 x 2 grid, one of them selected.
// KxPlayFishControl: PTZ actions 0 up, 1 down, 2 left, 3 right (by the
// speed in degrees or hundredths), 8 zoom in, 9 zoom out, others nothing;
// mouse: left press selects the view under it in mode 3, the wheel zooms;
// state query: the selected view (0 to 3) at offset 284.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

struct AVFrame;

namespace kxplay {

class Fisheye {
 public:
  Fisheye() = default;
  ~Fisheye();
  Fisheye(const Fisheye&) = delete;
  Fisheye& operator=(const Fisheye&) = delete;

  // False for an unknown mode.
  bool SetMode(int mode);
  // A FishControlParam (288 bytes); false for an unknown class.
  bool Control(void* request);
  // The dewarped picture (owned here, valid until the next call), or null
  // in mode 0 or for a picture that is not planar 4:2:0. Player's thread.
  const AVFrame* Dewarp(const AVFrame& picture);

  struct View {
    int mode = 0;
    double pan = 0;    // degrees
    double tilt = 0;   // 0 .. 0.5 of the radius: the band's inner edge
    double zoom = 1;   // 1 .. 4: the band's depth is radius / zoom
    int selected = 0;  // mode 3
  };
  View Current();

 private:
  std::mutex m_mutex;  // guards m_view
  View m_view;
  AVFrame* m_out = nullptr;  // the player's thread only
};

}  // namespace kxplay
