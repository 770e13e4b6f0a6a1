// The detection-size boxes the face and human editors show in the top-left
// corner of the picture for a rule "Level", in surface pixels.
#pragma once
#include "platform/WinTypes.h"

// Face: squares of 32 / 0.85^level + 1 and 32 / 0.85^(level + 2) + 1. False,
// and the boxes untouched, when a side would not be 1 to 32767.
bool CalcLevelBoxesFace(int level, RECT& range1, RECT& range2);
// Human: boxes by the client size, W / (4 (6 - level)) + 1 by 8 H / (9 (6 -
// level)) + 1 and the same with 5 - level. Levels 0 to 4 only (5 and 6
// divide by zero, higher ones give negative boxes); false otherwise, and the
// boxes untouched.
bool CalcLevelBoxesHuman(int level, int clientWidth, int clientHeight, RECT& range1, RECT& range2);
