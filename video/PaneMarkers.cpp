/*
 * Keeps marker positions in the page's own units and converts to pane pixels only to test a point
 * or apply a drag. Set fills the records and the flags that HitTest looks at; StartMove picks the
 * record that the following MoveTo calls shift, and Report reads the result back.
 */
#include "video/PaneMarkers.h"

#include "common/JsonRead.h"

namespace {
// Not a 32-bit whole number (missing, text, out of range): 0.
int IntOf(const Json::Value& o, const char* key) { return o.isObject() ? JsonAsInt32(o[key]).value_or(0) : 0; }
constexpr int kEdge = 20;
}  // namespace

bool PaneMarkers::Set(const Json::Value& positions) {
  if (!positions.isObject() || !positions.isMember("posArr") || !positions.isMember("Channel")) return false;
  m_editing = true;
  // Clearing first means entries the list lacks stay at zero size, which Centre refuses.
  m_records = {};
  const Json::Value& list = positions["posArr"];
  if (list.isArray())
    for (Json::ArrayIndex i = 0; i < list.size() && i < kRecords; ++i) {
      ViewMarker& m = m_records[i];
      m.x = IntOf(list[i], "x");
      m.y = IntOf(list[i], "y");
      m.w = IntOf(list[i], "w");
      m.h = IntOf(list[i], "h");
    }
  // A Channel that is present but not a number reads as 0 and so flags all four records; a number
  // outside 0 to 3 flags none, yet Set still succeeds.
  const int channel = IntOf(positions, "Channel");
  if (channel == 0)
    for (ViewMarker& m : m_records) m.flag = 1;
  else if (channel >= 1 && channel <= 3) m_records[static_cast<size_t>(channel)].flag = 1;
  return true;
}

bool PaneMarkers::Centre(const ViewMarker& m, int cw, int ch, POINT& centre) {
  if (m.w == 0 || m.h == 0 || cw <= 0 || ch <= 0) return false;
  centre.x = static_cast<int>((m.x + m.w / 2.0) / m.w * cw);
  centre.y = static_cast<int>((m.h / 2.0 - m.y) / m.h * ch);
  return true;
}

int PaneMarkers::HitTest(POINT p, int cw, int ch) const {
  // The lowest index wins where squares overlap. A centre at 75 holds pixels 55 to 94.
  for (int i = 1; i < kRecords; ++i) {
    POINT c;
    const ViewMarker& m = m_records[static_cast<size_t>(i)];
    if (!m.flag || !Centre(m, cw, ch, c)) continue;
    if (p.x >= c.x - kSize / 2 && p.x < c.x + kSize / 2 && p.y >= c.y - kSize / 2 && p.y < c.y + kSize / 2) return i;
  }
  return -1;
}

// The index is not checked here: it must be a valid record, or negative for no move.
void PaneMarkers::StartMove(int marker, POINT p) {
  m_moving = marker;
  m_last = p;
}

bool PaneMarkers::MoveTo(POINT p, int cw, int ch) {
  if (m_moving < 0 || cw <= 0 || ch <= 0) return false;
  const POINT last = m_last;
  // Remembered before the edge test, so a refused step is dropped and the next one starts from
  // this point instead of jumping.
  m_last = p;
  if (p.x <= kEdge || p.y <= kEdge || p.x + kEdge >= cw || p.y + kEdge >= ch) return false;
  ViewMarker& m = m_records[static_cast<size_t>(m_moving)];
  m.x += static_cast<int>(static_cast<double>(p.x - last.x) / cw * m.w);
  m.y += static_cast<int>(static_cast<double>(-(p.y - last.y)) / ch * m.h);
  return true;
}

Json::Value PaneMarkers::Report() const {
  Json::Value list(Json::arrayValue);
  for (const ViewMarker& m : m_records) {
    Json::Value o(Json::objectValue);
    o["x"] = m.x;
    o["y"] = m.y;
    o["w"] = m.w;
    o["h"] = m.h;
    list.append(o);
  }
  Json::Value data(Json::objectValue);
  data["posArr"] = list;
  return data;
}
