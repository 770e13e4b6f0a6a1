// The mouse editing of quadrilateral rule areas, shared by the face, human,
// goods-lost, intrusion and perimeter-zone editors: one press per corner with
// the next corner following the pointer, a convexity test when the last
// corner is down (a refused last corner is placed again by the next press),
// selection by a rule's check box, and dragging a selected rule's corner or
// the whole rule within the reference picture.
//
// The machine works on the editor's own rule records and keeps the editing
// state under the member names the editors have always used. It takes plain
// inputs: client points, the editor's spaces and the rule a new drawing
// fills; it answers the pointer to show. Drawing stores each rule's check box
// (rcCheck), which a press reads.
#pragma once
#include <cstdint>
#include <optional>

#include "region/EditSpace.h"
#include "region/RegionGeometry.h"
#include "region/RegionRecords.h"

struct AreaMachineOptions {
  // While some rule is selected, presses start no drawing (editors of
  // several rules); the one-rule intrusion editor draws regardless.
  bool selectBlocksDrawing = true;
  // A drag refused at its release shows the error text of a missing corner
  // too (all but the perimeter-zone editor).
  bool moveRejectSetsQuadError = true;
};

class AreaMachine {
 public:
  AreaMachine(AreaRule* rules, int ruleCount, AreaMachineOptions options = {});

  // The corners a rule has: 4, or the intrusion editor's "totalPoints"
  // (1 to 4). Loops over corners, the check box and the shape test use it.
  void SetCorners(int corners);
  int Corners() const { return m_nCorners; }

  void Press(POINT client, const EditSpace& space, int ruleNum);
  // The pointer the step chose, if it chose one.
  std::optional<EditCursor> Move(POINT client, const EditSpace& space);
  std::optional<EditCursor> Release(POINT client, const EditSpace& space);
  // What loading the rules resets.
  void ResetEditing();

  // Whether the rule's placed corners make an acceptable shape: four, a
  // strictly convex quadrilateral; three, a triangle (no repeated or
  // collinear corners); fewer, any.
  bool ShapeAccepted(const AreaRule& rule) const;
  // Whether rule `r` has all its corners placed.
  bool AllPlaced(const AreaRule& rule) const;
  bool AnySelected() const;
  // The error text is due for this rule: its last corner missing while a
  // refusal is shown, or the rule itself refused.
  bool ShowsError(const AreaRule& rule) const;

  // ---- Editing state (the editors' members) ----
  int m_bQuadError = 0;
  int m_bButtonDown = 0;
  std::uint8_t m_nEditRule = 0;
  int m_bAreaSelected = 0;
  int m_bRedoFourth = 0;
  int m_bPlacing = 0;
  std::uint8_t m_nPointIndex = 0;
  std::uint8_t m_nPlaced = 0;
  POINT m_ptPrev{-1, -1};
  POINT m_ptCur{-1, -1};
  int m_bDragArea = 0;
  int m_bDragHandle = 0;
  int m_bAreaMoved = 0;
  int m_bMoveError = 0;
  int m_nHoverRule = -1;
  int m_bOwnCursor = 0;
  int m_bCanBeSave = 1;
  // The rule the last drag moved: the one its release tests.
  int m_nMovedRule = -1;

 private:
  bool ToggleSelection(POINT client);
  std::optional<EditCursor> Hover(POINT ref);
  void Drag(const EditSpace& space);
  void Finish(POINT ref, const EditSpace& space);
  void TestMoved(POINT ref, const EditSpace& space);
  bool Inside(const AreaRule& rule, POINT ref) const;
  void Refuse(AreaRule& rule, POINT ref, const EditSpace& space);

  AreaRule* m_pRules;
  int m_nRules;
  int m_nCorners = 4;
  AreaMachineOptions m_Options;
};
