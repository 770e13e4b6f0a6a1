// The pane's on-screen items: 36 slots, one per player text index. Slots 0
// to 31 are status letters in a row near the bottom of the pane (wrapping
// into rows above when they run past the right edge); 32 to 35 are the
// information overlays (codec, frame rate, picture size, bit rate) at fixed
// places. The slots keep their unwrapped positions; what goes to the player
// (or to a slot's picture item) is the placed copy.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "platform/Gdi.h"

// One on-screen text as the player draws it (180 bytes).
struct OsdItem {
  char face[28];
  std::int32_t size;
  std::uint8_t red, green, blue, zero;
  std::int32_t left, top, right, bottom;
  char text[128];
};
static_assert(sizeof(OsdItem) == 180, "OsdItem is the player's 180-byte record");

// What the information overlays show.
struct OverlayFigures {
  std::uint64_t bitRate = 0;
  int pictureWidth = 0, pictureHeight = 0;
  int frameRate = 0;
  int codec = 0;
  bool codecFlag = false;
};

// Where the items go: the player's text calls, or a test's record.
struct OsdSink {
  std::function<void(int slot, const OsdItem& item)> set;
  std::function<void(int slot)> remove;
};

class PaneOsd {
 public:
  enum { kSlots = 36, kLetterSlots = 32 };
  // `pelar`: the edition whose slots 1 and 2 read "C" and "A".
  explicit PaneOsd(bool pelar = false);

  // The slot of an overlay code; -1 for a code that has none.
  static int SlotOfCode(int code);
  static int CodeOfSlot(int slot);

  // Shows or removes the item of `code`. `client` is the pane's client
  // rectangle (the letters' row), `surface` the picture surface's.
  void SetInfoOverlay(int code, bool shown, std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool picture,
                      const RECT& client, const RECT& surface, const OverlayFigures& figures, const OsdSink& sink);

  struct Slot {
    BOOL shown = 0;
    BOOL picture = 0;
    OsdItem item{};
  };
  std::array<Slot, kSlots> m_slots{};
  std::array<OsdItem, kSlots> m_pictures{};  // slots the pane shows as a picture
  int m_positionMode = 0;                    // 1: the letters run from the right edge
  bool m_overlayAnchor = false;              // picture size at the bottom right

 private:
  void PlaceLetter(int slot, bool showing, const RECT& client);
  void HandOn(int slot, bool showing, const RECT& client, const OsdSink& sink);
};

// The bit rate as the title and the overlay show it.
void FormatBitRate(std::uint64_t bitRate, char* out, std::size_t size);
