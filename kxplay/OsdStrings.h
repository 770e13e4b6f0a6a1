// The on-screen texts of one player: 36 indexes, each shown or not with
// its OsdItem (180 bytes: face, size, colour, rectangle, text), drawn over
// every picture. The player's thread draws while callers set and remove.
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

class OsdStrings {
 public:
  // False for an index outside 0 to 35 or no item.
  bool Set(int index, const void* item);
  bool Remove(int index);
  // header: 36 shown flags (32-bit); items: 36 items. Either may be null.
  void GetAll(void* header, void* items);
  bool Any();
  // Bumped by every Set and Remove: what is drawn may have changed.
  std::uint64_t Changes();
  // Each shown text in its face, pixel size and colour at its rectangle's
  // top left, on a transparent background.
  void Draw(HDC dc);
  // What Draw puts on a picture of the size, as an overlay. Each text is
  // recorded in a box of its own size: a whole picture recorded for a text
  // that changes every second costs more than the picture's decoding.
  std::shared_ptr<const Overlay> Record(int width, int height);

 private:
  struct Text {
    int x = 0, y = 0;
    LOGFONTW font{};
    COLORREF colour = 0;
    std::u16string chars;
  };
  std::vector<Text> Texts();
  static void DrawText(HDC dc, const Text& text, int x, int y);

  struct Slot {
    bool shown = false;
    std::array<std::uint8_t, kOsdItemSize> item{};
  };
  std::mutex m_mutex;
  std::array<Slot, kOsdSlots> m_slots{};
  std::uint64_t m_changes = 0;
};

}  // namespace kxplay
