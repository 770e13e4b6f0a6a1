// What the PIR editor edits: the motion grid and rectangles (modes 1 and
// 0, as the motion editor) and the detection area (mode 2), a polygon of
// six vertices placed by clicks, selected through its check box, reshaped
// by a vertex and moved by its body. Only slot 0 is shown, saved and drawn
// into. The editor window wraps it with drawing, cursors and the clip.
#pragma once
#include <json/json.h>

#include <cstdint>

#include "region/MotionRegions.h"

constexpr int kPirMode = 2;
constexpr int kPirSlots = 4;
constexpr int kPirVertices = 6;
// The control's cursor resources over a vertex and inside the body.
constexpr int kPirVertexCursor = 207;
constexpr int kPirBodyCursor = 208;

struct PirVertex {
  std::int16_t x = 0, y = 0;
  std::uint8_t bSet = 0;
  std::uint8_t bProvisional = 0;  // follows the mouse as the next vertex to click
};

struct PirArea {
  int bSelect = 0;
  int bComplete = 0;
  PirVertex vertices[kPirVertices];
  RECT rcCheck{};  // client space, written where the area is drawn

  bool AllSet() const;
};

// Inside (min x + 8, min y + 8, max x - 8, max y - 8) of the six vertices.
bool PointInRuleBox(const PirArea& area, POINT p);
// The check box and the number box beside a point of the client area,
// toward its middle.
void PirCheckAndNumberBoxes(SIZE client, int x, int y, RECT* check, RECT* number);

class PirRegions {
 public:
  MotionRegions m_Motion;  // holds the mode
  PirArea m_DetectAreas[kPirSlots];
  std::uint8_t m_nRuleNum = 0;
  std::uint8_t m_nRuleCount = 1;
  bool m_bDragging = false;  // a drawing is under way
  bool m_bButtonDown = false;
  std::uint8_t m_nEditRule = 0;
  bool m_bAreaSelected = false;
  std::uint8_t m_nPointIndex = 0;
  std::uint8_t m_nPlaced = 0;
  POINT m_ptPrev{-1, -1}, m_ptCur{-1, -1};
  bool m_bDragArea = false;
  bool m_bDragHandle = false;
  int m_nHoverRule = -1;
  int m_nRefWidth = 704, m_nRefHeight = 576;

  int Mode() const { return m_Motion.m_nMotionMode; }
  void Load(const Json::Value& data);
  Json::Value Regions() const;

  // Area mode. Press answers nothing: the cursor is always confined.
  void Press(SIZE client, POINT p, POINT cursor);
  // The cursor to show: kPirVertexCursor, kPirBodyCursor, IDC_ARROW, or 0
  // to leave it.
  int Move(SIZE client, POINT p);
  void Release(SIZE client, POINT p);

  // Slot 0's check box for a client area of that size: where the drawing
  // puts it and stores it.
  RECT CheckBoxFor(SIZE client) const;
  POINT ToClient(SIZE client, const PirVertex& v) const;

 private:
  POINT ToRef(SIZE client, POINT p) const;
  bool ToggleRuleSelectAt(POINT client);
  bool InBounds(int x, int y) const { return x > 0 && y > 0 && x <= m_nRefWidth && y <= m_nRefHeight; }
  void Drag();
};
