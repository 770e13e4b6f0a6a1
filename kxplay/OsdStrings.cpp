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

bool OsdStrings::Set(int index, const void* item) {
  if (index < 0 || index >= kOsdSlots || !item) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  Slot& slot = m_slots[static_cast<size_t>(index)];
  const Slot before = slot;
  std::memcpy(slot.item.data(), item, kOsdItemSize);
  // The text field ends in a NUL whatever the caller left there.
  slot.item[kOsdItemSize - 1] = 0;
  slot.item[27] = 0;
  slot.shown = true;
  // Texts set again as they were (a refresh) leave the drawing as it is.
  if (!before.shown || before.item != slot.item) ++m_changes;
  return true;
}

bool OsdStrings::Remove(int index) {
  if (index < 0 || index >= kOsdSlots) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  Slot& slot = m_slots[static_cast<size_t>(index)];
  if (slot.shown) ++m_changes;
  slot.shown = false;
  return true;
}

void OsdStrings::GetAll(void* header, void* items) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (size_t i = 0; i < m_slots.size(); ++i) {
    if (header) le::PutU32(header, kOsdHeaderSize, i * 4, m_slots[i].shown ? 1 : 0);
    if (items) std::memcpy(static_cast<std::uint8_t*>(items) + i * kOsdItemSize, m_slots[i].item.data(), kOsdItemSize);
  }
}

bool OsdStrings::Any() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.shown; });
}

std::uint64_t OsdStrings::Changes() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_changes;
}

std::vector<OsdStrings::Text> OsdStrings::Texts() {
  std::array<Slot, kOsdSlots> slots;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    slots = m_slots;
  }
  std::vector<Text> texts;
  for (const Slot& slot : slots) {
    if (!slot.shown) continue;
    const void* item = slot.item.data();
    const std::string text = le::Text(item, kOsdItemSize, 52, 128);
    if (text.empty()) continue;
    Text t;
    t.font.lfHeight = -std::clamp(le::I32(item, kOsdItemSize, 28), 1, 200);
    const std::string face = le::Text(item, kOsdItemSize, 0, 28);
    for (size_t i = 0; i < face.size() && i < 31; ++i) t.font.lfFaceName[i] = static_cast<unsigned char>(face[i]);
    t.colour = RGB(slot.item[32], slot.item[33], slot.item[34]);
    // Bytes of the ANSI page above 0x7F as Latin-1: the texts are short
    // fixed formats of digits and letters.
    for (char c : text) t.chars.push_back(static_cast<unsigned char>(c));
    t.x = le::I32(item, kOsdItemSize, 36);
    t.y = le::I32(item, kOsdItemSize, 40);
    texts.push_back(std::move(t));
  }
  return texts;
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
  SetBkMode(dc, TRANSPARENT);
  for (const Text& text : Texts()) DrawText(dc, text, text.x, text.y);
}

std::shared_ptr<const Overlay> OsdStrings::Record(int width, int height) {
  auto whole = std::make_shared<Overlay>();
  if (width <= 0 || height <= 0) return whole;
  whole->width = width;
  whole->height = height;
  HDC measure = CreateCompatibleDC(nullptr);
  for (const Text& text : Texts()) {
    SIZE extent{};
    HFONT font = CreateFontIndirectW(&text.font);
    HGDIOBJ old = SelectObject(measure, font);
    GetTextExtentPoint32W(measure, reinterpret_cast<LPCWSTR>(text.chars.c_str()), static_cast<int>(text.chars.size()),
                          &extent);
    SelectObject(measure, old);
    DeleteObject(font);
    // Room around the advance box for glyphs that reach past it and for
    // the smoothing of their edges.
    const int margin = 2 + static_cast<int>(extent.cy) / 4;
    const auto part =
        RecordOverlay(static_cast<int>(extent.cx) + 2 * margin, static_cast<int>(extent.cy) + 2 * margin, [&](HDC dc) {
          SetBkMode(dc, TRANSPARENT);
          DrawText(dc, text, margin, margin);
        });
    PlaceOverlay(*whole, *part, text.x - margin, text.y - margin);
  }
  if (measure) DeleteDC(measure);
  return whole;
}

}  // namespace kxplay
