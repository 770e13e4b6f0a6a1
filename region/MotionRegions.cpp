/*
 * Holds the motion regions in one of two modes, a cell grid or rectangles in four slots, and moves
 * them between the page's JSON and the mouse. The mode decides which half is loaded, edited and
 * written back. A press starts m_rcDrag in client points, moves stretch it, and a release turns it
 * into a stored rectangle in 704 x 576 reference points or ends the grid's drag.
 */
#include "region/MotionRegions.h"

#include "common/MathUtil.h"
#include "region/RegionGeometry.h"
#include "region/RegionRead.h"

namespace {

constexpr int kRefW = 704;
constexpr int kRefH = 576;
// A band this narrow or low is a click, not a rectangle.
constexpr int kMinBand = 2;

COLORREF ColourOf(const Json::Value& rgb) {
  // A missing part counts as 0 and only the low 8 bits are kept, so 300 becomes 44.
  auto part = [&](Json::Value::ArrayIndex k) { return JsonAsUInt32(JsonElement(rgb, k)).value_or(0) & 0xFF; };
  return RGB(part(0), part(1), part(2));
}

}  // namespace

POINT MotionRefPoint(SIZE client, POINT p) {
  if (client.cx <= 0 || client.cy <= 0) return POINT{-1, -1};
  // Multiplies in 64 bits before dividing: x = 300 on a 1408 wide client gives 704 x 300 / 1408 =
  // 150.
  return POINT{static_cast<LONG>(static_cast<long long>(kRefW) * p.x / client.cx),
               static_cast<LONG>(static_cast<long long>(kRefH) * p.y / client.cy)};
}

void MotionRegions::Load(const Json::Value& data) {
  // Without the key the mode stays as it was, and the rest is read for that mode.
  if (JsonHas(data, "MotionMode")) m_nMotionMode = static_cast<std::uint8_t>(RegionUnsigned(data, "MotionMode"));
  if (m_nMotionMode == kMotionGridMode) m_Grid.Load(data, "BlockRegion");
  if (m_nMotionMode != kMotionRectMode) return;
  LoadRects(JsonMember(data, "RectRegion"));
  // "RectNum" beside the mode; inside "RectRegion" is taken too.
  const Json::Value& holder = JsonHas(data, "RectNum") ? data : JsonMember(data, "RectRegion");
  if (JsonHas(holder, "RectNum")) m_nRectNum = static_cast<std::uint8_t>(RegionUnsigned(holder, "RectNum"));
}

// Slots past the end of a short or missing array keep what they held. m_nMotionNum holds a flag
// per slot, nonzero when in use, not a count.
void MotionRegions::LoadRects(const Json::Value& region) {
  // Elements beyond the four slots have no room and are passed over.
  const Json::Value& num = JsonMember(region, "MotionNum");
  if (num.isArray())
    for (Json::Value::ArrayIndex k = 0; k < num.size() && k < kRectSlots; ++k) m_nMotionNum[k] = JsonFlag(num[k]);
  const Json::Value& rects = JsonMember(region, "Rect");
  if (rects.isArray())
    for (Json::Value::ArrayIndex k = 0; k < rects.size() && k < kRectSlots; ++k) {
      m_Rects[k].select = JsonFlag(JsonMember(rects[k], "Select"));
      m_Rects[k].rc = RegionRect(rects[k], "x", "y", "w", "h");
    }
}

void MotionRegions::LoadColours(const Json::Value& data) {
  if (JsonHas(data, "lineColor")) m_clrLine = ColourOf(data["lineColor"]);
  if (JsonHas(data, "rectColor")) m_clrRect = ColourOf(data["rectColor"]);
}

Json::Value MotionRegions::Regions() const {
  Json::Value out(Json::objectValue);
  if (m_nMotionMode == kMotionGridMode) out["BlockRegion"] = m_Grid.Bits();
  if (m_nMotionMode != kMotionRectMode) return out;
  Json::Value& region = out["RectRegion"];
  region["MotionNum"] = Json::Value(Json::arrayValue);
  region["Rect"] = Json::Value(Json::arrayValue);
  for (int k = 0; k < kRectSlots; ++k) {
    const RECT& r = m_Rects[k].rc;
    region["MotionNum"].append(m_nMotionNum[k]);
    Json::Value rect;
    rect["Select"] = m_Rects[k].select;
    rect["x"] = r.left;
    rect["y"] = r.top;
    // Widened first, because the difference of two extreme LONG values would overflow 32 bits.
    rect["w"] = Json::Int64{r.right} - r.left;
    rect["h"] = Json::Int64{r.bottom} - r.top;
    region["Rect"].append(rect);
  }
  return out;
}

bool MotionRegions::Press(SIZE client, POINT p, POINT cursor) {
  if (m_nMotionMode == kMotionGridMode) {
    m_rcDrag = RECT{p.x, p.y, p.x, p.y};
    m_bDragging = true;
    return m_Grid.Press(client, p);
  }
  if (m_nMotionMode != kMotionRectMode) return true;
  const int slot = FirstFreeRectSlot(m_nMotionNum);
  // The page's limit can be below four: with m_nRectNum 2 and slots 0 and 1 used, the free slot is
  // 2 and no band starts. Selection still works then.
  if (slot != -1 && slot < m_nRectNum) {
    m_bDragging = true;
    m_rcDrag = RECT{p.x, p.y, p.x, p.y};
  }
  ToggleRectSelectAt(m_nMotionNum, m_Rects, MotionRefPoint(client, cursor));
  return true;
}

void MotionRegions::Move(SIZE client, POINT p) {
  if (!m_bDragging) return;
  m_rcDrag.right = p.x;
  m_rcDrag.bottom = p.y;
  // The grid gets the press corner and the current point, and left and top stay fixed during the
  // drag.
  if (m_nMotionMode == kMotionGridMode) m_Grid.Drag(client, POINT{m_rcDrag.left, m_rcDrag.top}, p);
}

void MotionRegions::Release(SIZE client) {
  if (m_nMotionMode == kMotionGridMode) {
    if (m_bDragging) {
      m_bDragging = false;
      m_Grid.EndDrag();
    }
    return;
  }
  if (m_nMotionMode != kMotionRectMode) return;
  if (m_bDragging) {
    m_bDragging = false;
    const RECT band = NormalisedRect(m_rcDrag);
    // A page load during the drag may have taken every slot: then there is
    // nowhere to store the band.
    const int k = FirstFreeRectSlot(m_nMotionNum);
    // Both sides must exceed 2 client pixels: a 3 x 3 band is stored, a 2 x 50 one is not.
    if (RectWidth(band) > kMinBand && RectHeight(band) > kMinBand && k != -1 && client.cx > 0 && client.cy > 0) {
      const double w = client.cx, h = client.cy;
      m_Rects[k].select = 0;
      // On a 352 wide client, left = 88 becomes 704 x 88 / 352 = 176. The new rectangle starts
      // unselected.
      m_Rects[k].rc = RECT{RoundByHundredths(kRefW * static_cast<double>(band.left) / w),
                           RoundByHundredths(band.top * static_cast<double>(kRefH) / h),
                           RoundByHundredths(band.right * static_cast<double>(kRefW) / w),
                           RoundByHundredths(band.bottom * static_cast<double>(kRefH) / h)};
      m_nMotionNum[k] = 1;
    }
  }
  // Cleared even when nothing was stored, so the band disappears from the picture.
  m_rcDrag = RECT{};
}
