#include "kxplay/OsdStrings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Dc.h"
#include "platform/DcText.h"
#include "platform/Font.h"
#include "platform/GdiObjects.h"
#include "sdk/LeBytes.h"

namespace kxplay {
namespace {

// Where an item's rectangle lies: left, top, right, bottom.
constexpr std::size_t kRectAt = 36, kRectEnd = 52;

using ItemBytes = std::array<std::uint8_t, kOsdItemSize>;

// Items that differ at most in their rectangle draw the same text.
bool SameText(const ItemBytes& a, const ItemBytes& b) {
  return std::memcmp(a.data(), b.data(), kRectAt) == 0 &&
         std::memcmp(a.data() + kRectEnd, b.data() + kRectEnd, kOsdItemSize - kRectEnd) == 0;
}

POINT Corner(const ItemBytes& item) {
  return POINT{le::I32(item.data(), kOsdItemSize, 36), le::I32(item.data(), kOsdItemSize, 40)};
}

}  // namespace

void ReplayOsdTexts(const OsdTexts& texts, std::uint8_t* data, int stride, int width, int height) {
  for (const OsdText& text : texts)
    if (text.drawing) ReplayOverlayAt(*text.drawing, text.x, text.y, data, stride, width, height);
}

bool OsdStrings::Set(int index, const void* item) {
  if (index < 0 || index >= kOsdSlots || !item) return false;
  ItemBytes bytes;
  std::memcpy(bytes.data(), item, kOsdItemSize);
  // The text field ends in a NUL whatever the caller left there.
  bytes[kOsdItemSize - 1] = 0;
  bytes[27] = 0;
  OsdText recorded;
  bool moved = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Slot& slot = m_slots[static_cast<size_t>(index)];
    // Texts set again as they were (a refresh) leave the drawing as it is.
    if (slot.shown && slot.item == bytes) return true;
    if (slot.text.drawing && SameText(slot.item, bytes)) {
      // Only moved (the row of letters laid out again): the same drawing.
      const POINT from = Corner(slot.item), to = Corner(bytes);
      recorded = slot.text;
      recorded.x += to.x - from.x;
      recorded.y += to.y - from.y;
      moved = true;
    }
  }
  // Recorded outside the lock: the player takes the texts meanwhile.
  if (!moved) recorded = Record(TextOf(bytes.data()));
  std::lock_guard<std::mutex> lock(m_mutex);
  Slot& slot = m_slots[static_cast<size_t>(index)];
  slot.item = bytes;
  slot.shown = true;
  slot.text = std::move(recorded);
  Publish();
  return true;
}

bool OsdStrings::Remove(int index) {
  if (index < 0 || index >= kOsdSlots) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  Slot& slot = m_slots[static_cast<size_t>(index)];
  if (!slot.shown) return true;
  slot.shown = false;
  Publish();
  return true;
}

void OsdStrings::GetAll(void* header, void* items) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (size_t i = 0; i < m_slots.size(); ++i) {
    if (header) le::PutU32(header, kOsdHeaderSize, i * 4, m_slots[i].shown ? 1 : 0);
    if (items) std::memcpy(static_cast<std::uint8_t*>(items) + i * kOsdItemSize, m_slots[i].item.data(), kOsdItemSize);
  }
}

std::shared_ptr<const OsdTexts> OsdStrings::Shown() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_shown;
}

void OsdStrings::Publish() {
  auto texts = std::make_shared<OsdTexts>();
  for (const Slot& slot : m_slots)
    if (slot.shown && slot.text.drawing && !slot.text.drawing->Empty()) texts->push_back(slot.text);
  // The player may still replay the list it took: this one replaces it whole.
  m_shown = texts->empty() ? nullptr : std::move(texts);
}

OsdStrings::Text OsdStrings::TextOf(const std::uint8_t* item) {
  Text t;
  const std::string text = le::Text(item, kOsdItemSize, 52, 128);
  t.font.lfHeight = -std::clamp(le::I32(item, kOsdItemSize, 28), 1, 200);
  const std::string face = le::Text(item, kOsdItemSize, 0, 28);
  for (size_t i = 0; i < face.size() && i < 31; ++i) t.font.lfFaceName[i] = static_cast<unsigned char>(face[i]);
  t.colour = RGB(item[32], item[33], item[34]);
  // Bytes of the ANSI page above 0x7F as Latin-1: the texts are short
  // fixed formats of digits and letters.
  for (char c : text) t.chars.push_back(static_cast<unsigned char>(c));
  t.x = le::I32(item, kOsdItemSize, 36);
  t.y = le::I32(item, kOsdItemSize, 40);
  return t;
}

void OsdStrings::DrawText(HDC dc, const Text& text, int x, int y) {
  HFONT font = CreateFontIndirectW(&text.font);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, text.colour);
  TextOutW(dc, x, y, reinterpret_cast<LPCWSTR>(text.chars.c_str()), static_cast<int>(text.chars.size()));
  SelectObject(dc, old);
  DeleteObject(font);
}

void OsdStrings::Draw(HDC dc) {
  std::array<Slot, kOsdSlots> slots;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    slots = m_slots;
  }
  SetBkMode(dc, TRANSPARENT);
  for (const Slot& slot : slots) {
    if (!slot.shown) continue;
    const Text text = TextOf(slot.item.data());
    if (!text.chars.empty()) DrawText(dc, text, text.x, text.y);
  }
}

OsdText OsdStrings::Record(const Text& text) {
  if (text.chars.empty()) return {};
  SIZE extent{};
  HDC measure = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&text.font);
  HGDIOBJ old = SelectObject(measure, font);
  GetTextExtentPoint32W(measure, reinterpret_cast<LPCWSTR>(text.chars.c_str()), static_cast<int>(text.chars.size()),
                        &extent);
  SelectObject(measure, old);
  DeleteObject(font);
  if (measure) DeleteDC(measure);
  // A box of the text's own size, not the picture's: a text that changes
  // every second is recorded anew every second. Room around the advance box
  // for glyphs that reach past it and for the smoothing of their edges.
  const int margin = 2 + static_cast<int>(extent.cy) / 4;
  OsdText recorded;
  recorded.drawing =
      RecordOverlay(static_cast<int>(extent.cx) + 2 * margin, static_cast<int>(extent.cy) + 2 * margin, [&](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text, margin, margin);
      });
  recorded.x = text.x - margin;
  recorded.y = text.y - margin;
  return recorded;
}

}  // namespace kxplay
