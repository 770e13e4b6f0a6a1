/*
 * Builds fisheye requests as zeroed 288-byte records. Request writes the class at offset 4 and the
 * action at 16, and the mouse and PTZ builders add their values from offset 20 on. A state answer
 * has the same size, and its selected view is the last four bytes.
 */
#include "video/FishControl.h"

#include <cstring>

#include "sdk/LeBytes.h"

namespace {

enum { kClassPtz = 0, kClassMouse = 1, kClassState = 2 };

void PutFloat(FishRequest& r, size_t offset, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  le::PutU32(r.data(), r.size(), offset, bits);
}

FishRequest Request(int kind, int action) {
  FishRequest r{};
  le::PutI32(r.data(), r.size(), 4, kind);
  le::PutI32(r.data(), r.size(), 16, action);
  return r;
}

}  // namespace

int FishPtzAction(int direction) {
  // Directions 1 to 8, 11, 12 and 21 have an action; the rest stop (11).
  static constexpr int kActions[] = {-1, 2, 3, 0, 1, 4, 5, 6, 7, 11, 11, 8, 9};
  if (direction >= 1 && direction <= 12) return kActions[direction];
  return direction == 21 ? 10 : 11;
}

FishRequest FishMouseRequest(int action, float x, float y, float wheel) {
  FishRequest r = Request(kClassMouse, action);
  PutFloat(r, 20, x);
  PutFloat(r, 24, y);
  PutFloat(r, 28, action == FISH_MOUSE_WHEEL ? wheel : 0.0f);
  return r;
}

FishRequest FishPtzRequest(int direction, int speed, bool start) {
  const int action = FishPtzAction(direction);
  FishRequest r = Request(kClassPtz, action);
  PutFloat(r, 20, static_cast<float>(speed));
  // Direction 11 becomes action 8 and gets 1.0, direction 12 becomes action 9 and gets -1.0; other
  // actions carry 0.
  PutFloat(r, 24, action == 9 ? -1.0f : action == 8 ? 1.0f : 0.0f);
  // This byte flags a stop, so it is the inverse of start.
  r[28] = start ? 0 : 1;
  return r;
}

FishRequest FishStateRequest() { return Request(kClassState, 2); }

std::int32_t FishSelectedView(const FishRequest& answer) { return le::I32(answer.data(), answer.size(), 284); }
