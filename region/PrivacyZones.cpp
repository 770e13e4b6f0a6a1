/*
 * Holds the mask grid or the cover areas and turns pointer gestures into changes of them. Areas
 * are kept in reference coordinates, while m_rcDrag stays in client pixels until Release converts
 * it. A gesture depends on call order: a hovering Move notes the handle under the pointer, Press
 * then chooses between resize, move and new band, further Moves carry it out, and Release stores a
 * band and resets the gesture state. Load and Regions convert mask areas between mask cells and
 * reference pixels.
 */
#include "region/PrivacyZones.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/MathUtil.h"
#include "platform/Cursor.h"
#include "region/RegionGeometry.h"
#include "region/RegionRead.h"
#include "region/SizingHandles.h"

namespace {

// The limits of a resize are the table's own numbers, not the reference size.
constexpr int kMaxRight = 704;
constexpr int kMaxBottom = 576;
constexpr int kHandle = 10;
constexpr int kMinBand = 2;

bool Empty(const RECT& r) { return r.right == r.left || r.bottom == r.top; }

const SizingHandle* BoxAt(const SizingOrder& order, const RECT& r, POINT p) {
  return SizingHandleAt(order, r, p, kHandle, kHandle);
}

// A mask cell's edge on the reference picture, within the editors' bound.
int ClampCoordinate(double v) {
  // Only NaN differs from itself; clamp would let it through, and converting it to int is
  // undefined.
  if (v != v) return 0;
  return static_cast<int>(std::clamp(v, -double{kMostRegionCoordinate}, double{kMostRegionCoordinate}));
}

}  // namespace

void PrivacyZones::Load(const Json::Value& data) {
  // A load without the key keeps the current mode, so later partial loads still reach the right
  // branch.
  if (JsonHas(data, "ShelterMode")) m_nShelterMode = static_cast<std::uint8_t>(RegionUnsigned(data, "ShelterMode"));
  if (m_nShelterMode == 1) m_Grid.Load(data, "regionSonix");
  if (m_nShelterMode != 0) return;
  // This comes before the areas because MaskMode decides in which units they are read.
  if (JsonHas(data, "bSupportMSK")) {
    m_bSupportMSK = JsonFlag(JsonMember(data, "bSupportMSK"));
    m_nMskCol = RegionUnsigned(data, "mskCol");
    m_nMskRow = RegionUnsigned(data, "mskRow");
  }
  const Json::Value& areas = JsonMember(data, "VideoCoverArea");
  if (areas.isArray()) {
    // The size of one mask cell in reference pixels: 704 / 22 columns = 32.
    const float cw = MaskMode() ? static_cast<float>(m_nRefWidth) / static_cast<float>(m_nMskCol) : 1;
    const float ch = MaskMode() ? static_cast<float>(m_nRefHeight) / static_cast<float>(m_nMskRow) : 1;
    // Elements beyond the eight areas have no room and are passed over.
    for (Json::Value::ArrayIndex k = 0; k < areas.size() && k < kCoverAreas; ++k) {
      const Json::Value& a = areas[k];
      m_nCoverSwitch[k] = JsonFlag(JsonMember(a, "CoverSwitch"));
      const double x = RegionCoordinate(a, "x"), y = RegionCoordinate(a, "y");
      const double w = RegionCoordinate(a, "w"), h = RegionCoordinate(a, "h");
      // Edges are scaled, not sizes, so areas that share an edge in mask units get the same pixel
      // for it. With 7 columns, x 1 and w 2 give left 100 (100.57) and right 301 (301.71).
      if (IsMask(static_cast<int>(k)))
        m_Areas[k].rc = RECT{ClampCoordinate(std::trunc(static_cast<float>(x) * cw)),
                             ClampCoordinate(std::trunc(static_cast<float>(y) * ch)),
                             ClampCoordinate(std::trunc(static_cast<float>(x + w) * cw)),
                             ClampCoordinate(std::trunc(static_cast<float>(y + h) * ch))};
      else m_Areas[k].rc = RegionRect(a, "x", "y", "w", "h");
      m_Areas[k].select = JsonFlag(JsonMember(a, "Select"));
    }
  }
  // Only eight areas exist to take part.
  if (JsonHas(data, "VideoCoverNum"))
    m_nVideoCoverNum =
        static_cast<std::uint8_t>(std::min<std::uint32_t>(RegionUnsigned(data, "VideoCoverNum") & 0xFF, kCoverAreas));
}

Json::Value PrivacyZones::Regions() const {
  Json::Value out(Json::objectValue);
  if (m_nShelterMode == 1) out["regionSonix"] = m_Grid.Bits();
  if (m_nShelterMode != 0) return out;
  const float cw = MaskMode() ? static_cast<float>(m_nRefWidth) / static_cast<float>(m_nMskCol) : 1;
  const float ch = MaskMode() ? static_cast<float>(m_nRefHeight) / static_cast<float>(m_nMskRow) : 1;
  Json::Value& list = out["VideoCoverArea"] = Json::Value(Json::arrayValue);
  for (int k = 0; k < kCoverAreas; ++k) {
    const RECT& r = m_Areas[k].rc;
    Json::Value a;
    a["CoverSwitch"] = m_nCoverSwitch[k];
    a["Select"] = m_Areas[k].select;
    if (IsMask(k)) {
      // Rounding makes up for the truncation in Load: 100 / 100.57 = 0.99 is given back as 1.
      a["x"] = RoundByTenths(r.left / cw);
      a["y"] = RoundByTenths(r.top / ch);
      // Widened before subtracting, so coordinates far apart cannot overflow.
      a["w"] = RoundByTenths((Json::Int64{r.right} - r.left) / cw);
      a["h"] = RoundByTenths((Json::Int64{r.bottom} - r.top) / ch);
    } else {
      a["x"] = r.left;
      a["y"] = r.top;
      a["w"] = Json::Int64{r.right} - r.left;
      a["h"] = Json::Int64{r.bottom} - r.top;
    }
    list.append(a);
  }
  return out;
}

// What counts as free depends on the mode: with masks it is an area switched on but still empty,
// otherwise one switched off. The result is -1 when there is none.
int PrivacyZones::FirstFreeArea() {
  if (MaskMode()) {
    // During a band the area picked at the press stays the answer. Press therefore sets
    // m_bDragging after this call, and Release clears it after its own.
    if (m_bDragging) return m_nDragArea;
    for (int k = 0; k < kCoverAreas; ++k)
      if (m_nCoverSwitch[k] && Empty(m_Areas[k].rc)) return m_nDragArea = k;
    return -1;
  }
  for (int k = 0; k < kCoverAreas; ++k)
    if (!m_nCoverSwitch[k]) return k;
  return -1;
}

bool PrivacyZones::OverlapsMaskArea(int index, const RECT& r) const {
  // Rectangles that share any point, edges included, as the corner test
  // counted them; crossing ones too, which no corner of either lies in.
  // An empty area (one waiting to be drawn) covers nothing.
  if (Empty(r)) return false;
  for (int j = kFirstMaskArea; j < kCoverAreas; ++j) {
    const RECT& o = m_Areas[j].rc;
    if (j == index || !m_nCoverSwitch[j] || Empty(o)) continue;
    // Touching counts: a right edge at 100 overlaps a left edge at 100. The test expects
    // normalised rectangles.
    if (r.left <= o.right && o.left <= r.right && r.top <= o.bottom && o.top <= r.bottom) return true;
  }
  return false;
}

POINT PrivacyZones::ToRef(SIZE client, POINT p) const {
  if (client.cx <= 0 || client.cy <= 0) return POINT{-1, -1};
  // The product is formed in 64 bits and the quotient truncated: x 101 in a client 1408 wide gives
  // 50.
  return POINT{static_cast<LONG>(static_cast<long long>(m_nRefWidth) * p.x / client.cx),
               static_cast<LONG>(static_cast<long long>(m_nRefHeight) * p.y / client.cy)};
}

RECT PrivacyZones::BandInRef(SIZE client, RECT band) const {
  // A band drawn leftward or upward has its edges swapped; they are put in order before scaling.
  band = NormalisedRect(band);
  const double w = client.cx, h = client.cy;
  return RECT{RoundByHundredths(band.left * static_cast<double>(m_nRefWidth) / w),
              RoundByHundredths(band.top * static_cast<double>(m_nRefHeight) / h),
              RoundByHundredths(band.right * static_cast<double>(m_nRefWidth) / w),
              RoundByHundredths(band.bottom * static_cast<double>(m_nRefHeight) / h)};
}

int PrivacyZones::ShowCursor(int id) {
  m_bOwnCursor = id != IDC_ARROW;
  return id;
}

void PrivacyZones::Press(SIZE client, POINT p) {
  if (m_nShelterMode == 1) {
    // The grid needs only the left and top of this rectangle, as the fixed start of the drag.
    m_rcDrag = RECT{p.x, p.y, p.x, p.y};
    m_bDragging = true;
    m_Grid.Press(client, p);
    return;
  }
  if (m_nShelterMode != 0) return;
  const POINT ref = ToRef(client, p);
  // Handles come first: their boxes reach into the area, where the press would otherwise toggle
  // and move it. The flag was set by the preceding Move.
  if (m_bOnHandle) {
    m_bResizing = true;
    m_ptResizeLast = ref;
    return;
  }
  // Where areas overlap, the lowest index wins. The selection flips at the press, even if a move
  // follows.
  for (int k = 0; k < m_nVideoCoverNum; ++k)
    if (m_nCoverSwitch[k] && BoxContains(m_Areas[k].rc, ref)) {
      m_nMoveArea = k;
      m_Areas[k].select = !m_Areas[k].select;
      m_ptMoveLast = ref;
      return;
    }
  const int k = FirstFreeArea();
  // A free area beyond the number taking part starts no band: with m_nVideoCoverNum 2 and areas 0
  // and 1 in use, k is 2 and fails.
  if (k != -1 && k <= m_nVideoCoverNum - 1) {
    m_bDragging = true;
    m_rcDrag = RECT{p.x, p.y, p.x, p.y};
  }
}

int PrivacyZones::Move(SIZE client, POINT p) {
  if (m_nShelterMode == 1) {
    if (m_bDragging) m_Grid.Drag(client, POINT{m_rcDrag.left, m_rcDrag.top}, p);
    return 0;
  }
  if (m_nShelterMode != 0) return 0;
  const POINT ref = ToRef(client, p);
  int cursor = 0;
  // The search is skipped during a resize so that m_nHandleArea keeps naming the area being
  // resized. Otherwise the highest selected index with a box under the pointer wins.
  if (!m_bResizing)
    for (int k = m_nVideoCoverNum - 1; k >= 0; --k) {
      if (!m_Areas[k].select) continue;
      if (const SizingHandle* box = BoxAt(kSizingCursorOrder, m_Areas[k].rc, ref)) {
        cursor = ShowCursor(box->cursor);
        m_nHandleArea = k;
        m_bOnHandle = true;
        break;
      }
      cursor = ShowCursor(IDC_ARROW);
      m_bOnHandle = false;
      m_nHandleArea = -1;
    }
  if (m_bResizing && m_nHandleArea != -1) {
    // The box is looked up again at each step, because the boxes travel with the area; outside
    // them the area stays as it is.
    const SizingHandle* box = BoxAt(kSizingCursorOrder, m_Areas[m_nHandleArea].rc, ref);
    cursor = ShowCursor(box ? box->cursor : IDC_ARROW);
    if (box) Resize(ref);
  }
  if (m_nMoveArea != -1) MoveArea(ref);
  else if (m_bDragging && !m_bResizing) {
    RECT band{m_rcDrag.left, m_rcDrag.top, p.x, p.y};
    const int k = FirstFreeArea();
    // A band that would touch another mask area keeps its last accepted corner. With a mask at x
    // 320 to 384, a band from 200 stays at 300 when the pointer jumps to 500.
    if (MaskMode() && k >= kFirstMaskArea && OverlapsMaskArea(k, BandInRef(client, band))) return cursor;
    m_rcDrag.right = p.x;
    m_rcDrag.bottom = p.y;
  }
  return cursor;
}

void PrivacyZones::Resize(POINT ref) {
  const int k = m_nHandleArea;
  const RECT r = m_Areas[k].rc;
  // Called only when Move has found a box at this point, as the result is used without a null
  // check.
  const SizingHandle* box = BoxAt(kSizingDragOrder, r, ref);
  const int dx = ref.x - m_ptResizeLast.x, dy = ref.y - m_ptResizeLast.y;
  RECT next = r;
  // Each edge is checked alone, so one at its limit stays while the other still follows: a right
  // edge of 700 with dx 5 would pass 704 and is left. No edge may reach its opposite, which keeps
  // the area from becoming empty.
  if (box->edges & kSizeLeft && r.left + dx >= 0 && r.left + dx < r.right) next.left = r.left + dx;
  if (box->edges & kSizeTop && r.top + dy >= 0 && r.top + dy < r.bottom) next.top = r.top + dy;
  if (box->edges & kSizeRight && r.right + dx >= 0 && r.left < r.right + dx && r.right + dx <= kMaxRight)
    next.right = r.right + dx;
  if (box->edges & kSizeBottom && r.bottom + dy >= 0 && r.top < r.bottom + dy && r.bottom + dy <= kMaxBottom)
    next.bottom = r.bottom + dy;
  if (!IsMask(k) || !OverlapsMaskArea(k, next)) m_Areas[k].rc = next;
  m_ptResizeLast = ref;
}

void PrivacyZones::MoveArea(POINT ref) {
  RECT& r = m_Areas[m_nMoveArea].rc;
  // The area keeps its size and stops at the picture's edge: left 100, width 100 and a pointer
  // step of 750 give min(850, 604) = 604. Zero is applied last, so it wins for an area wider than
  // the picture.
  const int left = std::max<int>(0, std::min<int>(r.left + ref.x - m_ptMoveLast.x, m_nRefWidth - r.right + r.left));
  const int top = std::max<int>(0, std::min<int>(r.top + ref.y - m_ptMoveLast.y, m_nRefHeight - r.bottom + r.top));
  // Updated even when the move is refused below, so the next step counts from the current pointer
  // position.
  m_ptMoveLast = ref;
  const RECT moved{left, top, r.right + left - r.left, r.bottom + top - r.top};
  if (IsMask(m_nMoveArea) && OverlapsMaskArea(m_nMoveArea, moved)) return;
  r = moved;
}

void PrivacyZones::Release(SIZE client) {
  if (m_nShelterMode == 1) {
    if (m_bDragging) {
      m_bDragging = false;
      m_Grid.EndDrag();
    }
    return;
  }
  if (m_nShelterMode != 0) return;
  m_bResizing = m_bOnHandle = false;
  m_nHandleArea = -1;
  m_ptResizeLast = POINT{-1, -1};
  m_nMoveArea = -1;
  m_ptMoveLast = POINT{-1, -1};
  if (m_bDragging) {
    // Asked before m_bDragging is cleared; afterwards a mask-mode call would search again.
    const int k = FirstFreeArea();  // with masks, the area chosen at the press
    m_bDragging = false;
    const RECT band = NormalisedRect(m_rcDrag);
    // A load during the band may have left no free area to store it in.
    if (RectWidth(band) > kMinBand && RectHeight(band) > kMinBand && k >= 0 && k < kCoverAreas && client.cx > 0 &&
        client.cy > 0) {
      m_Areas[k].select = 0;
      m_Areas[k].rc = BandInRef(client, band);
      // With masks the area was switched on already, which is what made it free.
      if (!MaskMode()) m_nCoverSwitch[k] = 1;
    }
  }
  // An empty band is also what stops DrawRegions from painting it.
  m_rcDrag = RECT{};
}
