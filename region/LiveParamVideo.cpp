/*
 * Connects the window's messages and the page's JSON to m_items, which holds the display items and
 * does the layout, dragging and overlap work. A press picks through m_items and confines the
 * cursor, moves go on with the current sizes, and a release frees the cursor.
 */
#include "region/LiveParamVideo.h"

#include "common/Json.h"
#include "platform/Cursor.h"
#include "region/EditorFactory.h"

namespace {

// Constructed during static initialisation, which is how the factory learns of this page type.
const EditorRegistration kRegistration{CLiveParamVideo::kPageType, [](int deviceId) -> std::unique_ptr<CParamVideo> {
                                         return std::make_unique<CLiveParamVideo>(deviceId);
                                       }};

}  // namespace

CLiveParamVideo::CLiveParamVideo(int deviceId) : m_nDeviceId(deviceId) { m_nPageType = kPageType; }

OsdSpace CLiveParamVideo::Space() const {
  const SIZE client = ClientSize();
  return OsdSpace{client.cx, client.cy, m_nRefWidth, m_nRefHeight};
}

void CLiveParamVideo::LoadRegions(const Json::Value& data) { m_items.Load(data); }

CString CLiveParamVideo::GetRegionsJson() {
  Json::Value answer;
  answer["Code"] = 0;
  answer["Data"] = m_items.Positions();
  return CString::FromUtf8(JsonWrite(answer));
}

bool CLiveParamVideo::CheckOverlap() { return m_items.CheckOverlap(Space()); }

void CLiveParamVideo::OnLButtonDown(UINT, POINT point) {
  m_items.Press(point);
  RECT window;
  // Screen coordinates, as ClipCursor expects, unlike the client point given to Press.
  GetWindowRect(&window);
  ClipCursor(&window);
}

void CLiveParamVideo::OnMouseMove(UINT flags, POINT point) {
  const OsdSpace space = Space();
  // With an empty client area there is no scale to place an item by, so the move is dropped.
  if (space.cw > 0 && space.ch > 0) m_items.Move(flags, point, space);
}

void CLiveParamVideo::OnLButtonUp(UINT, POINT) { ClipCursor(nullptr); }
