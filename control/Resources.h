// The library's string resources.
#pragma once

constexpr int IDS_KXVIDEO = 1;
constexpr int IDS_KXVIDEO_PPG = 2;
constexpr int IDS_KXVIDEO_PPG_CAPTION = 200;

// The text of a string resource; empty for an unknown id.
const char16_t* LoadResString(int id);
