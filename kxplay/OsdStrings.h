// The on-screen texts of one player: 36 indexes, each shown or not with
// its OsdItem (180 bytes: face, size, colour, rectangle, text), drawn over
// every picture. Each text's drawing is recorded where it is set, on the
// caller's thread (the window's, for a pane); the player's thread only
// replays what was recorded.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Overlay.h"

namespace kxplay {

enum { kOsdSlots = 36, kOsdItemSize = 180, kOsdHeaderSize = kOsdSlots * 4 };

// One shown text as recorded: its drawing in a box of its own size, whose
// top left goes at (x, y) of the picture.
struct OsdText {
  std::shared_ptr<const Overlay> drawing;
  int x = 0;
  int y = 0;
};
using OsdTexts = std::vector<OsdText>;

// Each text over 32-bit rows of any size, cut to them.
void ReplayOsdTexts(const OsdTexts& texts, std::uint8_t* data, int stride, int width, int height);

class OsdStrings {
 public:
  // False for an index outside 0 to 35 or no item. Records the text's
  // drawing unless only its place changed.
  bool Set(int index, const void* item);
  bool Remove(int index);
  // header: 36 shown flags (32-bit); items: 36 items. Either may be null.
  void GetAll(void* header, void* items);
  // The recorded texts that show, in index order; null when none does.
  // What the player replays over each picture: nothing is drawn here.
  std::shared_ptr<const OsdTexts> Shown();
  // Each shown text in its face, pixel size and colour at its rectangle's
  // top left, on a transparent background.
  void Draw(HDC dc);

 private:
  struct Text {
    int x = 0, y = 0;
    LOGFONTW font{};
    COLORREF colour = 0;
    std::u16string chars;
  };
  static Text TextOf(const std::uint8_t* item);
  static void DrawText(HDC dc, const Text& text, int x, int y);
  // A text recorded in a box of its own size; no drawing for an empty one.
  static OsdText Record(const Text& text);
  // The texts that show, made anew after a change; m_mutex held.
  void Publish();

  struct Slot {
    bool shown = false;
    std::array<std::uint8_t, kOsdItemSize> item{};
    OsdText text;  // as recorded for the item
  };
  std::mutex m_mutex;
  std::array<Slot, kOsdSlots> m_slots{};
  std::shared_ptr<const OsdTexts> m_shown;
};

}  // namespace kxplay
