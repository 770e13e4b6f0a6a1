/*
 * Lays out a video pane's on-screen texts and passes them to the player through an OsdSink, or
 * keeps them as picture items. SetInfoOverlay turns a code into a slot and then takes one of two
 * paths. An information overlay is formatted from the figures and placed against the picture
 * surface on each call. A letter goes through PlaceLetter, which updates the stored unwrapped row,
 * and then HandOn, which wraps and mirrors copies of it. Both steps need the slot's old shown
 * flag, so that flag is written last.
 */
#include "video/PaneOsd.h"

#include <cstdio>
#include <cstring>

namespace {

// No code and no slot occurs twice in the table, so the lookups in both directions are inverses.
// Slots 8, 9 and 12 to 31 have no code.
struct CodeSlot {
  int code, slot;
};
constexpr CodeSlot kCodes[] = {{213, 0}, {212, 1},  {192, 2},  {191, 3},     {207, 4},     {215, 5},     {216, 6},
                               {218, 7}, {251, 10}, {187, 11}, {191113, 32}, {180704, 33}, {171218, 34}, {208, 35}};

struct Letter {
  int slot;
  const char* text;
  const char* pelar;
  // Becomes the item's initial right edge with left at 0; from then on the width exists only as
  // right - left, so each move must shift both edges.
  int width;
};
constexpr Letter kLetters[] = {{0, "H", "H", 20},  {1, "R", "C", 20},     {2, "I", "A", 20}, {3, "M", "M", 20},
                               {4, "C", "C", 20},  {5, "L", "L", 20},     {6, "O", "O", 20}, {7, "P", "P", 20},
                               {10, "S", "S", 20}, {11, "PIR", "PIR", 50}};

constexpr int kLetterHeight = 22, kRowStep = 25, kRowIndent = 10;

// The whole field is cleared first because the item is a fixed-size record; a shorter text leaves
// no bytes of the last one behind. Texts over 127 characters are cut.
void SetText(OsdItem& item, const char* text) {
  std::memset(item.text, 0, sizeof item.text);
  std::snprintf(item.text, sizeof item.text, "%s", text);
}

void Place(OsdItem& item, int left, int top, int right, int bottom) {
  item.left = left;
  item.top = top;
  item.right = right;
  item.bottom = bottom;
}

}  // namespace

// Kbps is the largest unit: 1023 gives "1023 bps", 2048 gives "2.00 Kbps" and 1048576 gives
// "1024.00 Kbps".
void FormatBitRate(std::uint64_t bitRate, char* out, std::size_t size) {
  if (bitRate < 1024) std::snprintf(out, size, "%d bps", static_cast<int>(bitRate));
  else std::snprintf(out, size, "%4.2f Kbps", static_cast<double>(bitRate) / 1024);
}

PaneOsd::PaneOsd(bool pelar) {
  for (Slot& slot : m_slots) {
    std::snprintf(slot.item.face, sizeof slot.item.face, "Arial");
    slot.item.size = 22;
  }
  for (const Letter& l : kLetters) {
    OsdItem& item = m_slots[static_cast<size_t>(l.slot)].item;
    SetText(item, pelar ? l.pelar : l.text);
    item.right = l.width;
  }
}

int PaneOsd::SlotOfCode(int code) {
  for (const CodeSlot& c : kCodes)
    if (c.code == code) return c.slot;
  return -1;
}

int PaneOsd::CodeOfSlot(int slot) {
  for (const CodeSlot& c : kCodes)
    if (c.slot == slot) return c.code;
  return -1;
}

void PaneOsd::SetInfoOverlay(int code, bool shown, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             bool picture, const RECT& client, const RECT& surface, const OverlayFigures& figures,
                             const OsdSink& sink) {
  const int slot = SlotOfCode(code);
  if (slot < 0) return;
  Slot& s = m_slots[static_cast<size_t>(slot)];
  s.item.red = red;
  s.item.green = green;
  s.item.blue = blue;
  if (slot >= kLetterSlots) {
    OsdItem& item = s.item;
    item.size = 16;
    const RECT& r = surface;
    char text[64] = "";
    switch (slot) {
      case 35:
        FormatBitRate(figures.bitRate, text, sizeof text);
        Place(item, r.right - 100, r.bottom - 22, r.right, r.bottom);
        break;
      case 34:
        std::snprintf(text, sizeof text, "%d x %d", figures.pictureWidth, figures.pictureHeight);
        if (m_overlayAnchor) Place(item, r.right - 300, r.bottom - 22, r.right, r.bottom);
        else Place(item, r.right - 100, r.top, r.right, r.top + 22);
        break;
      case 33:
        std::snprintf(text, sizeof text, "%d fps", figures.frameRate);
        Place(item, r.right - 150, r.bottom - 22, r.right, r.bottom);
        break;
      // Only slot 32 gets here. An unlisted codec gives an empty name, and the "+" depends on the
      // flag alone.
      default: {
        const int c = figures.codec;
        const char* name = c == 1 || c == 2 ? "H264" : c == 3 || c == 4 ? "MPEG" : c == 7 || c == 8 ? "H265" : "";
        std::snprintf(text, sizeof text, "%s%s", name, figures.codecFlag ? "+" : "");
        Place(item, r.right - 200, r.bottom - 22, r.right, r.bottom);
        break;
      }
    }
    SetText(item, text);
    if (shown) sink.set(slot, item);
    else sink.remove(slot);
  } else {
    const bool wasShown = s.shown != 0;
    PlaceLetter(slot, shown, client);
    // Hiding a letter that is not shown makes no call, whereas an information overlay is removed
    // each time it is asked for.
    if (shown || wasShown) HandOn(slot, shown, client, sink);
  }
  s.shown = shown ? 1 : 0;
  s.picture = picture ? 1 : 0;
}

// A shown letter starts where the nearest shown slot before it ends, or at the indent. Later shown
// letters move by its width only when its state changes, so showing it twice does not push them
// twice. With slots 0 and 3 at 10-30 and 30-50, showing slot 1 puts it at 30-50 and moves slot 3
// to 50-70.
void PaneOsd::PlaceLetter(int a, bool showing, const RECT& c) {
  const int bottom = c.bottom - (c.bottom - c.top) / 15;
  OsdItem& item = m_slots[static_cast<size_t>(a)].item;
  const int w = item.right - item.left;
  const bool wasShown = m_slots[static_cast<size_t>(a)].shown != 0;
  if (showing) {
    int left = c.left + kRowIndent;
    for (int k = a - 1; k >= 0; --k)
      if (m_slots[static_cast<size_t>(k)].shown) {
        left = m_slots[static_cast<size_t>(k)].item.right;
        break;
      }
    Place(item, left, bottom - kLetterHeight, left + w, bottom);
  }
  for (int k = a + 1; k < kLetterSlots; ++k) {
    Slot& s = m_slots[static_cast<size_t>(k)];
    if (s.shown && showing && !wasShown) s.item.left += w, s.item.right += w;
    if (s.shown && !showing && wasShown) s.item.left -= w, s.item.right -= w;
    s.item.bottom = bottom;
    s.item.top = bottom - kLetterHeight;
  }
}

void PaneOsd::HandOn(int a, bool showing, const RECT& c, const OsdSink& sink) {
  // The row is walked from its start so that the slots before `a` give the
  // carry and the row offset; only `a` and the slots after it are handed on.
  int carry = 0, rowOffset = 0;
  for (int k = 0; k < kLetterSlots; ++k) {
    Slot& s = m_slots[static_cast<size_t>(k)];
    if (k == a && !showing) {
      if (s.picture) m_pictures[static_cast<size_t>(k)] = OsdItem{};
      else sink.remove(k);
      continue;
    }
    // Slot `a` passes whatever its flag says, since SetInfoOverlay sets the flag only after this
    // walk.
    if (k != a && !s.shown) continue;
    OsdItem copy = s.item;
    const int width = copy.right - copy.left;
    if (copy.right > c.right) {
      // Past the right edge: on along the row above, from the left.
      if (carry + width > c.right) {
        rowOffset += kRowStep;
        carry = c.left + kRowIndent;
      }
      copy.left = carry;
      copy.right = carry + width;
      copy.bottom -= rowOffset;
      copy.top = copy.bottom - kLetterHeight;
    }
    carry = copy.right;
    if (k < a) continue;
    // Mirroring follows the update of carry, which must stay in left-to-right terms for the next
    // slot. At width 400, 10-30 becomes 370-390.
    if (m_positionMode == 1) {
      const int left = copy.left;
      copy.left = c.right - copy.right;
      copy.right = c.right - left;
    }
    if (s.picture) m_pictures[static_cast<size_t>(k)] = copy;
    else sink.set(k, copy);
  }
}
