#include "region/EditorCursors.h"

#include <functional>

#include "platform/Resource.h"

namespace {

constexpr std::uint32_t kClear = 0x00000000, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// A 32 x 32 picture: white inside the shape, black on its edge.
CursorImage Outlined(POINT hot, const std::function<bool(int, int)>& inside) {
  CursorImage image;
  image.width = image.height = 32;
  image.hotSpot = hot;
  image.argb.assign(32 * 32, kClear);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (!inside(x, y)) continue;
      const bool edge = x == 0 || y == 0 || !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                        !inside(x, y + 1);
      image.argb[static_cast<size_t>(y * 32 + x)] = edge ? kBlack : kWhite;
    }
  return image;
}

// An arrow head from (0, 0): down the left edge to (0, 17), across to the
// point (12, 12).
bool InArrow(int x, int y) { return x >= 0 && y >= 0 && y <= 17 && x <= y && 5 * x + 12 * y <= 12 * 17; }

// A hand pointing up: the index finger from (5, 0) to (8, 10), the palm
// below with three folded fingers.
bool InHand(int x, int y) {
  if (x >= 5 && x <= 8 && y >= 0 && y <= 12) return true;                   // index finger
  if (y >= 7 && y <= 12 && x >= 9 && x <= 17 && (x % 3 != 0 || y >= 9)) return true;  // knuckles
  return x >= 2 && x <= 17 && y >= 12 && y <= 22;                          // palm
}

std::vector<std::uint8_t> Bytes(int id) {
  return CursorResourceBytes(id == IDC_REGION_HANDLE ? Outlined(POINT{0, 0}, InArrow) : Outlined(POINT{6, 0}, InHand));
}

}  // namespace

const std::vector<std::uint8_t>* EditorCursorResource(int id) {
  static const std::vector<std::uint8_t> handle = Bytes(IDC_REGION_HANDLE), move = Bytes(IDC_REGION_MOVE);
  return id == IDC_REGION_HANDLE ? &handle : id == IDC_REGION_MOVE ? &move : nullptr;
}

HCURSOR LoadEditorCursor(int id) { return LoadCursorW(GetModuleHandleW(u"KxVideo"), id); }
