// The fisheye requests a pane hands the player (FishControlParam, 288
// bytes, zeroed and then filled).
#pragma once
#include <array>
#include <cstdint>

using FishRequest = std::array<std::uint8_t, 288>;

enum FishMouseAction : int {
  FISH_MOUSE_MOVE = 0,
  FISH_MOUSE_WHEEL = 1,
  FISH_MOUSE_LEFT_DOWN = 2,
  FISH_MOUSE_LEFT_UP = 3,
  FISH_MOUSE_LEFT_DOUBLE = 4,
  FISH_MOUSE_RIGHT_DOUBLE = 5
};

// The PTZ action of the page's direction code (1 to 21; anything else 11).
int FishPtzAction(int direction);
// A mouse action at (x, y) as fractions of the pane; `wheel` only for the
// wheel.
FishRequest FishMouseRequest(int action, float x, float y, float wheel);
FishRequest FishPtzRequest(int direction, int speed, bool start);
FishRequest FishStateRequest();
// The selected view of a state request's answer.
std::int32_t FishSelectedView(const FishRequest& answer);
