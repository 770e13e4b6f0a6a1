/*
 * Turns a mode number into an action and a rate by scanning one constant table, with no shared
 * state to lock.
 */
#include "kxplay/PlayModes.h"

#include "sdk/KxPlay.h"

namespace kxplay {
namespace {

struct Row {
  int mode;
  PlayMode::Kind kind;
  double rate;
};

// Only kRate rows use their rate: STEP16 to STEP19 play at 2 to 16 times, like FAST2 to FAST16.
const Row kModes[] = {
    {KXPLAY_MODE_NORMAL, PlayMode::kRate, 1},   {KXPLAY_MODE_PAUSE, PlayMode::kPause, 1},
    {KXPLAY_MODE_STEP, PlayMode::kStep, 1},     {KXPLAY_MODE_SLOW2, PlayMode::kRate, 0.5},
    {KXPLAY_MODE_SLOW4, PlayMode::kRate, 0.25}, {KXPLAY_MODE_SLOW8, PlayMode::kRate, 0.125},
    {KXPLAY_MODE_FAST2, PlayMode::kRate, 2},    {KXPLAY_MODE_FAST4, PlayMode::kRate, 4},
    {KXPLAY_MODE_FAST8, PlayMode::kRate, 8},    {KXPLAY_MODE_FAST16, PlayMode::kRate, 16},
    {KXPLAY_MODE_STEP16, PlayMode::kRate, 2},   {KXPLAY_MODE_STEP17, PlayMode::kRate, 4},
    {KXPLAY_MODE_STEP18, PlayMode::kRate, 8},   {KXPLAY_MODE_STEP19, PlayMode::kRate, 16},
    {KXPLAY_MODE_STEP20, PlayMode::kRate, 1},
};

}  // namespace

PlayMode PlayModeOf(int mode) {
  for (const Row& row : kModes)
    if (row.mode == mode) return PlayMode{row.kind, row.rate};
  // An unlisted mode gives kUnknown, which Player::SetMode refuses, KXPLAY_MODE_MASKED aside.
  return PlayMode{};
}

}  // namespace kxplay
