// Overlays: what a window's thread draws over the pictures another thread
// (a player) puts into a window, kept as data. The window's thread records
// its usual device-context drawing once per change (RecordOverlay); the
// player replays the finished record over each picture (ReplayOverlay)
// without calling back into the code that drew it.
//
// Recording draws twice, over black and over white, and keeps for each
// pixel the drawing touched and each colour channel what the drawing adds
// and how much of the picture below stays. Replaying is exact for every
// drawing that covers or blends (lines, fills, antialiased text, pictures);
// raster operations that read the target (inversion, XOR) would not be, and
// the drawing that is recorded uses none.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Gdi.h"

struct Overlay {
  // A row's run of touched pixels: `count` pixels from (x, y), their words
  // from `at` in `add` and `keep`.
  struct Run {
    int y = 0;
    int x = 0;
    int count = 0;
    bool opaque = false;
    std::size_t at = 0;
  };
  int width = 0;  // the size it was recorded for
  int height = 0;
  std::vector<Run> runs;
  std::vector<std::uint32_t> add;   // 0xFFRRGGBB: what the drawing puts in
  std::vector<std::uint32_t> keep;  // 0x00RRGGBB: per channel, of 255, what stays below (0 when opaque)
  bool Empty() const { return runs.empty(); }
};

// Runs `draw` on a DC over a picture of the size (twice) and keeps what it
// drew; an empty overlay for a size of nothing.
std::shared_ptr<const Overlay> RecordOverlay(int width, int height, const std::function<void(HDC dc)>& draw);

// Over 32-bit pixel rows of `width` x `height` (0xAARRGGBB words, alpha
// written as 0xFF); nothing, and false, when the overlay was recorded for
// another size.
bool ReplayOverlay(const Overlay& overlay, std::uint8_t* data, int stride, int width, int height);
// The same for a part recorded in a box of its own (a text), moved by
// (dx, dy) and cut to the rows, whatever size they have.
void ReplayOverlayAt(const Overlay& part, int dx, int dy, std::uint8_t* data, int stride, int width, int height);
