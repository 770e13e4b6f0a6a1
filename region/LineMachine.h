// The mouse editing of rule lines, shared by the face and human editors'
// line rules and the line-crossing and people-counting editors: a press, a
// drag and a release draw segment 0 of the rule a new drawing fills (a
// release on the previous pointer sample removes it again); a selected
// line's ends are dragged by their handles, the whole line by its band.
// Segments 1 to 3 are never touched. Like AreaMachine, it works on the
// editor's records, takes plain inputs and answers the pointer to show.
#pragma once
#include <cstdint>
#include <optional>

#include "region/EditSpace.h"
#include "region/RegionGeometry.h"
#include "region/RegionRecords.h"

class LineMachine {
 public:
  LineMachine(LineRule* rules, int ruleCount);

  void Press(POINT client, const EditSpace& space, int ruleNum);
  std::optional<EditCursor> Move(POINT client, const EditSpace& space);
  std::optional<EditCursor> Release(POINT client, const EditSpace& space);
  // What loading the rules resets (the editors that reset anything).
  void ResetEditing();
  bool AnySelected() const;

  // ---- Editing state (the editors' members) ----
  int m_bButtonDown = 0;
  int m_bLineSelected = 0;
  std::uint8_t m_nEditRule = 0;
  int m_bPlacing = 0;
  POINT m_ptPrev{-1, -1};
  POINT m_ptCur{-1, -1};
  int m_bDragHandle = 0;
  int m_bDragLine = 0;
  std::uint8_t m_nPointIndex = 0;  // 0: end A, 1: end B
  int m_nHoverRule = -1;
  int m_bOwnCursor = 0;

 private:
  bool ToggleSelection(POINT client);
  std::optional<EditCursor> Hover(POINT ref);
  void Drag(const EditSpace& space);

  LineRule* m_pRules;
  int m_nRules;
};
