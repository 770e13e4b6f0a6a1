// What the privacy-mask editor edits: a cell grid ("ShelterMode" 1) or
// eight cover areas (mode 0) that the user draws with a band, moves and
// resizes by eight handle boxes. With mask support areas 4 to 7 are mask
// areas, exchanged in units of the mask grid and kept apart. The editor
// window wraps it with drawing, cursors and the clip.
#pragma once
#include <json/json.h>

#include <cstdint>

#include "region/GridCells.h"

constexpr int kCoverAreas = 8;
constexpr int kFirstMaskArea = 4;

struct CoverArea {
  int select = 0;
  RECT rc{};  // reference space
};

class PrivacyZones {
 public:
  std::uint8_t m_nShelterMode = 0;
  RECT m_rcDrag{};
  CellGrid m_Grid;
  bool m_bDragging = false;
  int m_nCoverSwitch[kCoverAreas] = {};
  CoverArea m_Areas[kCoverAreas];
  std::uint8_t m_nVideoCoverNum = kCoverAreas;
  int m_nMoveArea = -1;
  POINT m_ptMoveLast{-1, -1};
  bool m_bOnHandle = false;
  bool m_bResizing = false;
  int m_nHandleArea = -1;
  POINT m_ptResizeLast{-1, -1};
  bool m_bOwnCursor = false;
  bool m_bSupportMSK = false;
  std::uint32_t m_nMskCol = 0, m_nMskRow = 0;
  int m_nDragArea = -1;
  int m_nRefWidth = 704, m_nRefHeight = 576;

  void Load(const Json::Value& data);
  Json::Value Regions() const;

  // Mask areas need a mask grid to be measured in: without one (a zero
  // column or row count) every area is a cover area.
  bool MaskMode() const { return m_bSupportMSK && m_nMskCol > 0 && m_nMskRow > 0; }
  bool IsMask(int k) const { return MaskMode() && k >= kFirstMaskArea; }
  int FirstFreeArea();
  bool OverlapsMaskArea(int index, const RECT& r) const;

  // Every press confines the cursor until the release.
  void Press(SIZE client, POINT p);
  // The cursor to show (a stock id), or 0 to leave it.
  int Move(SIZE client, POINT p);
  void Release(SIZE client);

 private:
  POINT ToRef(SIZE client, POINT p) const;
  RECT BandInRef(SIZE client, RECT band) const;
  void Resize(POINT ref);
  void MoveArea(POINT ref);
  int ShowCursor(int id);
};
