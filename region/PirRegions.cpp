/*
 * Holds the detection area's data and its mouse handling. Vertices are kept in reference
 * coordinates, and ToRef and ToClient convert from and to the client area. A drawing lasts over
 * several clicks: Press fixes a vertex, Move trails a provisional one after it, and Release
 * decides whether the drawing goes on. For a selected area, Move with the button up arms a vertex
 * or the body, and Move with the button down drags what was armed, so a hover has to come before
 * the press.
 */
#include "region/PirRegions.h"

#include <algorithm>

#include "platform/Cursor.h"
#include "region/RegionGeometry.h"
#include "region/RegionRead.h"

namespace {

// Side of the square check box and of the number box, in client units.
constexpr int kBox = 15;

}  // namespace

bool PirArea::AllSet() const {
  return std::all_of(std::begin(vertices), std::end(vertices), [](const PirVertex& v) { return v.bSet != 0; });
}

// Works on the bounding box and not on the outline. The hexagon in the tests spans x 150 to 350
// and y 100 to 300, so (160,110) counts as inside although it lies outside the slanted edge.
bool PointInRuleBox(const PirArea& area, POINT p) {
  int minX = area.vertices[0].x, maxX = minX, minY = area.vertices[0].y, maxY = minY;
  for (const PirVertex& v : area.vertices) {
    minX = std::min<int>(minX, v.x), maxX = std::max<int>(maxX, v.x);
    minY = std::min<int>(minY, v.y), maxY = std::max<int>(maxY, v.y);
  }
  return BoxContains(RECT{minX + 8, minY + 8, maxX - 8, maxY - 8}, p);
}

// In a 704 by 576 client, the point (200,100) gives the check box (200,100,215,115) with the
// number to its right. The point (600,500) is past both middles, so the check box is
// (585,485,600,500) and the number goes to its left.
void PirCheckAndNumberBoxes(SIZE client, int x, int y, RECT* check, RECT* number) {
  const int halfW = client.cx / 2, halfH = client.cy / 2;
  const int top = y < halfH ? y : y - kBox;
  if (x < halfW) {
    *check = RECT{x, top, x + kBox, top + kBox};
    *number = RECT{x + kBox, top, x + 2 * kBox, top + kBox};
  } else {
    *check = RECT{x - kBox, top, x, top + kBox};
    *number = RECT{x - 2 * kBox, top, x - kBox, top + kBox};
  }
}

void PirRegions::Load(const Json::Value& data) {
  m_Motion.Load(data);
  // In the motion modes the detection area and its mouse state stay as they were.
  if (Mode() != kPirMode) return;
  if (JsonHas(data, "RuleNum")) m_nRuleNum = static_cast<std::uint8_t>(RegionUnsigned(data, "RuleNum"));
  if (JsonHas(data, "DetectArea")) {
    for (PirArea& a : m_DetectAreas) a = PirArea{};
    PirArea& area = m_DetectAreas[0];
    const Json::Value& points = data["DetectArea"];
    for (int i = 0; i < kPirVertices; ++i) {
      const Json::Value& p = JsonElement(points, static_cast<Json::Value::ArrayIndex>(i));
      PirVertex& v = area.vertices[i];
      v.x = static_cast<std::int16_t>(RegionUnsigned(p, "x"));
      v.y = static_cast<std::int16_t>(RegionUnsigned(p, "y"));
      // A point at (0,0) means no vertex. Drags cannot produce one, since InBounds asks for both
      // values above 0.
      v.bSet = v.x != 0 || v.y != 0;
    }
    area.bSelect = JsonFlag(JsonElement(JsonMember(data, "Select"), 0));
    area.bComplete = 1;
    // The first vertex decides for the whole area: when it is empty, the points after it are
    // dropped too.
    if (!area.vertices[0].bSet) {
      area.bComplete = 0;
      for (PirVertex& v : area.vertices) v = PirVertex{};
    }
  }
  m_bButtonDown = m_bAreaSelected = m_bDragging = m_bDragArea = m_bDragHandle = false;
  // (-1,-1) marks that no pointer position is known yet; Drag does nothing while the previous
  // point has this value.
  m_ptPrev = m_ptCur = POINT{-1, -1};
}

Json::Value PirRegions::Regions() const {
  if (Mode() != kPirMode) return m_Motion.Regions();
  Json::Value out(Json::objectValue);
  const PirArea& area = m_DetectAreas[0];
  out["DetectArea"] = Json::Value(Json::arrayValue);
  for (const PirVertex& v : area.vertices) {
    Json::Value p;
    p["x"] = v.x;
    p["y"] = v.y;
    out["DetectArea"].append(p);
  }
  // The member starts as null, and the first append turns it into an array.
  out["Select"].append(area.bSelect);
  // These are the sizes the saved coordinates refer to, so they are the reference sizes and not
  // those of the window.
  out["VideoHeight"] = m_nRefHeight;
  out["VideoWidth"] = m_nRefWidth;
  return out;
}

// With a 352 by 288 client and the default reference, (100,50) becomes (200,100). The product is
// formed in long long so that it cannot overflow before the division. An empty client gives the
// mark for no position instead of dividing by zero.
POINT PirRegions::ToRef(SIZE client, POINT p) const {
  if (client.cx <= 0 || client.cy <= 0) return POINT{-1, -1};
  return POINT{static_cast<LONG>(static_cast<long long>(m_nRefWidth) * p.x / client.cx),
               static_cast<LONG>(static_cast<long long>(m_nRefHeight) * p.y / client.cy)};
}

POINT PirRegions::ToClient(SIZE client, const PirVertex& v) const {
  return POINT{static_cast<LONG>(static_cast<long long>(client.cx) * v.x / m_nRefWidth),
               static_cast<LONG>(static_cast<long long>(client.cy) * v.y / m_nRefHeight)};
}

RECT PirRegions::CheckBoxFor(SIZE client) const {
  RECT check{}, number{};
  const POINT at = ToClient(client, m_DetectAreas[0].vertices[0]);
  PirCheckAndNumberBoxes(client, at.x, at.y, &check, &number);
  return check;
}

// Expects client coordinates, the space of rcCheck. A hit flips the slot's selection, makes it the
// edited one and unselects the first other slot found selected. The AllSet test keeps an
// unfinished area from being selected.
bool PirRegions::ToggleRuleSelectAt(POINT client) {
  for (int k = 0; k < kPirSlots; ++k) {
    PirArea& a = m_DetectAreas[k];
    if (!a.AllSet() || !BoxContains(a.rcCheck, client)) continue;
    a.bSelect = !a.bSelect;
    m_nEditRule = static_cast<std::uint8_t>(k);
    for (int j = 0; j < kPirSlots; ++j)
      if (j != k && m_DetectAreas[j].bSelect) {
        m_DetectAreas[j].bSelect = 0;
        break;
      }
    return true;
  }
  return false;
}

void PirRegions::Press(SIZE client, POINT p, POINT cursor) {
  m_bButtonDown = true;
  // The check box where the drawing puts it, also before any picture came.
  if (m_DetectAreas[0].bComplete) m_DetectAreas[0].rcCheck = CheckBoxFor(client);
  // Tried before anything else, so a press on the check box does not place a vertex as well.
  if (ToggleRuleSelectAt(cursor)) return;
  // A selected area is moved or reshaped, not drawn. The earlier hover has already armed the drag,
  // so there is nothing more to set up here.
  m_bAreaSelected = m_DetectAreas[0].bSelect != 0;
  if (m_bAreaSelected) {
    m_nPlaced = 0;
    return;
  }
  // Drawings go to the shown slot whatever "RuleNum" says: another slot
  // would be neither drawn nor saved, and beyond the slots there is none.
  m_nEditRule = 0;
  PirArea& area = m_DetectAreas[0];
  const bool placed = std::all_of(std::begin(area.vertices), std::end(area.vertices),
                                  [](const PirVertex& v) { return v.bSet && !v.bProvisional; });
  if (area.bComplete || placed) {
    m_nPlaced = 0;
    return;
  }
  const POINT ref = ToRef(client, p);
  m_bDragging = true;
  // Finds the first vertex that is unset or provisional. One exists, because the test above
  // returned when all six were fixed; k therefore stays below 6. After two clicks with vertex 2
  // trailing the mouse, k is 2 and the click fixes that vertex.
  int k = 0;
  while (k < kPirVertices && area.vertices[k].bSet && !area.vertices[k].bProvisional) ++k;
  area.vertices[k] = PirVertex{static_cast<std::int16_t>(ref.x), static_cast<std::int16_t>(ref.y), 1, 0};
  m_nPointIndex = static_cast<std::uint8_t>(k);
  m_nPlaced = static_cast<std::uint8_t>(k + 1);
  // Kept so that Release can tell whether the pointer left the place of the press.
  m_ptPrev = ref;
}

int PirRegions::Move(SIZE client, POINT p) {
  const POINT ref = ToRef(client, p);
  m_ptPrev = m_ptCur;
  m_ptCur = ref;
  PirArea& area = m_DetectAreas[m_nEditRule];
  // Also runs with the button up, as m_bDragging outlasts the release between two clicks. The last
  // vertex has no successor to trail.
  if (m_bDragging && !m_bAreaSelected) {
    if (m_nPointIndex < kPirVertices - 1) {
      area.vertices[m_nPointIndex + 1] =
          PirVertex{static_cast<std::int16_t>(ref.x), static_cast<std::int16_t>(ref.y), 1, 1};
      area.vertices[m_nPointIndex].bProvisional = 0;
    }
    return 0;
  }
  if (!m_bButtonDown) {
    if (!m_DetectAreas[0].bSelect) return 0;
    // Vertices are tried before the body, so a handle wins where the two overlap.
    for (int i = 0; i < kPirVertices; ++i) {
      const PirVertex& v = m_DetectAreas[0].vertices[i];
      if (BoxContains(HandleBox(v.x, v.y), ref)) {
        m_bDragHandle = true;
        m_bDragArea = false;
        m_nPointIndex = static_cast<std::uint8_t>(i);
        m_nHoverRule = m_nEditRule;
        return kPirVertexCursor;
      }
    }
    m_bDragHandle = false;
    m_bDragArea = PointInRuleBox(m_DetectAreas[0], ref);
    m_nHoverRule = m_bDragArea ? m_nEditRule : -1;
    return m_bDragArea ? kPirBodyCursor : IDC_ARROW;
  }
  if (m_nHoverRule != -1) Drag();
  return 0;
}

// Applies the step between the last two pointer positions, not the position itself, so the grip's
// offset is kept. Vertex 2 at (350,200), gripped at (352,201) and pulled to (362,211), moves by
// (10,10) to (360,210). A step that would leave the picture is skipped whole, not shortened.
void PirRegions::Drag() {
  // Without a point before this one there is no movement to apply.
  if (m_ptPrev.x == -1 && m_ptPrev.y == -1) return;
  const int dx = m_ptCur.x - m_ptPrev.x, dy = m_ptCur.y - m_ptPrev.y;
  PirArea& area = m_DetectAreas[m_nHoverRule];
  if (m_bDragHandle) {
    PirVertex& v = area.vertices[m_nPointIndex];
    if (!InBounds(v.x + dx, v.y + dy)) return;
    v.x = static_cast<std::int16_t>(v.x + dx);
    v.y = static_cast<std::int16_t>(v.y + dy);
    return;
  }
  if (!m_bDragArea) return;
  // All vertices are checked before the first one moves; otherwise a refusal halfway would bend
  // the shape.
  for (const PirVertex& v : area.vertices)
    if (!InBounds(v.x + dx, v.y + dy)) return;
  for (PirVertex& v : area.vertices) {
    v.x = static_cast<std::int16_t>(v.x + dx);
    v.y = static_cast<std::int16_t>(v.y + dy);
  }
}

void PirRegions::Release(SIZE client, POINT p) {
  m_bDragArea = m_bDragHandle = m_bButtonDown = false;
  m_bAreaSelected = m_DetectAreas[0].bSelect != 0;
  if (!m_bDragging || m_bAreaSelected) return;
  // Vertices one to five keep the drawing open for the next click; the sixth ends it.
  m_bDragging = m_nPlaced >= 1 && m_nPlaced <= kPirVertices - 1;
  m_ptCur = ToRef(client, p);
  PirArea& area = m_DetectAreas[m_nEditRule];
  // After a click in place the trailing vertex is removed, and the next move puts it back. The
  // index test keeps the last vertex from reaching past the array.
  if (m_ptCur == m_ptPrev && m_nPointIndex + 1 < kPirVertices) area.vertices[m_nPointIndex + 1] = PirVertex{};
  area.bComplete = area.AllSet() ? 1 : 0;
}
