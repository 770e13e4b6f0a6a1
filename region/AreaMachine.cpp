/*
 * Turns mouse presses, moves and releases into edits of the caller's rule records. Press tries the
 * check boxes, then a refused last corner, then the next free corner; Move lets the following
 * corner trail the pointer, or hovers and drags; Release closes the step through Finish for
 * drawing and TestMoved for dragging. The steps share member flags, so they rely on arriving in
 * the order move, press, move, release. Check boxes are hit in client points, corners and handles
 * in reference points.
 */
#include "region/AreaMachine.h"

#include "common/MathUtil.h"
#include "region/RuleHover.h"
#include "region/RuleSelection.h"

namespace {

void ClearPoint(RegionPoint& p) {
  p.x = 0;
  p.y = 0;
  p.bSet = 0;
  p.bProvisional = 0;
}

// Leaves bProvisional alone, so the caller decides whether the corner is settled or still follows
// the pointer.
void PlacePoint(RegionPoint& p, POINT at) {
  p.x = static_cast<std::int16_t>(at.x);
  p.y = static_cast<std::int16_t>(at.y);
  p.bSet = 1;
}

}  // namespace

AreaMachine::AreaMachine(AreaRule* rules, int ruleCount, AreaMachineOptions options)
    : m_pRules(rules), m_nRules(ruleCount), m_Options(options) {}

void AreaMachine::SetCorners(int corners) { m_nCorners = corners < 0 ? 0 : corners > 4 ? 4 : corners; }

bool AreaMachine::AllPlaced(const AreaRule& rule) const {
  for (int j = 0; j < m_nCorners; ++j)
    if (!rule.pt[j].bSet) return false;
  // With no corners the loop finds nothing missing, so this test keeps an empty rule from counting
  // as placed.
  return m_nCorners > 0;
}

bool AreaMachine::AnySelected() const { return AnyRuleSelected(m_pRules, m_nRules); }

// m_bQuadError is shared by all rules, so a rule shows it only when its last corner alone is
// missing.
bool AreaMachine::ShowsError(const AreaRule& rule) const {
  if (rule.bError) return true;
  if (!m_bQuadError || m_nCorners < 1) return false;
  for (int j = 0; j + 1 < m_nCorners; ++j)
    if (!rule.pt[j].bSet) return false;
  return !rule.pt[m_nCorners - 1].bSet;
}

bool AreaMachine::ShapeAccepted(const AreaRule& r) const {
  if (m_nCorners == 4) return IsConvexQuad(r.pt[0].At(), r.pt[1].At(), r.pt[2].At(), r.pt[3].At());
  if (m_nCorners == 3) {
    const long long ux = r.pt[1].x - r.pt[0].x, uy = r.pt[1].y - r.pt[0].y;
    const long long vx = r.pt[2].x - r.pt[0].x, vy = r.pt[2].y - r.pt[0].y;
    // The cross product is zero when the corners lie on one line or two coincide. (10,10),
    // (50,10), (100,10) give 40*0 - 0*90 = 0 and are refused; with (55,100) as third corner it is
    // 40*90 - 0*45 = 3600, accepted.
    return ux * vy - uy * vx != 0;
  }
  return true;
}

bool AreaMachine::Inside(const AreaRule& r, POINT p) const {
  if (m_nCorners < 3) return false;
  // A triangle passes its third corner twice, so the four-corner test serves both shapes.
  const RegionPoint& last = r.pt[m_nCorners == 4 ? 3 : 2];
  return PointInQuad(p.x, p.y, r.pt[0].x, r.pt[0].y, r.pt[1].x, r.pt[1].y, r.pt[2].x, r.pt[2].y, last.x, last.y) !=
         FALSE;
}

void AreaMachine::ResetEditing() {
  m_bQuadError = m_bButtonDown = m_bAreaSelected = m_bRedoFourth = m_bPlacing = 0;
  m_bDragArea = m_bDragHandle = m_bAreaMoved = m_bMoveError = m_bOwnCursor = 0;
  m_ptPrev = m_ptCur = {-1, -1};
  // With -1 here TestMoved falls back to m_nEditRule.
  m_nMovedRule = -1;
}

bool AreaMachine::ToggleSelection(POINT client) {
  const int r = ToggleRuleCheckBox(m_pRules, m_nRules, client, [&](const AreaRule& rule) { return AllPlaced(rule); });
  if (r < 0) return false;
  m_nEditRule = static_cast<std::uint8_t>(r);
  return true;
}

void AreaMachine::Press(POINT client, const EditSpace& space, int ruleNum) {
  const POINT ref = space.ToRef(client);
  m_bButtonDown = 1;
  // A press taken by a check box must end here, or it would also place a corner under the box.
  if (ToggleSelection(client)) return;
  m_bAreaSelected = AnySelected() ? 1 : 0;
  // After a refusal the rule still has bComplete set, so the ordinary path below would turn the
  // press away; this branch puts the last corner down again. Zero in m_nPlaced makes Finish end
  // the placing at the release.
  if (m_bRedoFourth && m_nEditRule < m_nRules && m_nCorners > 0) {
    PlacePoint(m_pRules[m_nEditRule].pt[m_nCorners - 1], ref);
    m_bPlacing = 1;
    m_nPlaced = 0;
    return;
  }
  if (m_Options.selectBlocksDrawing && m_bAreaSelected) {
    m_nPlaced = 0;
    return;
  }
  if (ruleNum < 0 || ruleNum >= m_nRules) return;
  m_nEditRule = static_cast<std::uint8_t>(ruleNum);
  AreaRule& rule = m_pRules[ruleNum];
  // Finds the first corner that is unset or still provisional; a provisional one is where the
  // pointer left it and is now fixed by this press.
  int j = 0;
  while (j < m_nCorners && rule.pt[j].bSet && !rule.pt[j].bProvisional) ++j;
  if (rule.bComplete || j == m_nCorners) {
    m_nPlaced = 0;
    return;
  }
  m_bPlacing = 1;
  PlacePoint(rule.pt[j], ref);  // its provisional mark stays until the pointer moves
  m_nPointIndex = static_cast<std::uint8_t>(j);
  m_ptPrev = ref;
  m_nPlaced = static_cast<std::uint8_t>(j + 1);
}

std::optional<EditCursor> AreaMachine::Move(POINT client, const EditSpace& space) {
  const POINT ref = space.ToRef(client);
  m_ptPrev = m_ptCur;
  m_ptCur = ref;
  std::optional<EditCursor> cursor;
  if (m_bPlacing && !(m_Options.selectBlocksDrawing && m_bAreaSelected)) {
    // The last corner has no successor to trail the pointer, and writing one would go past the
    // rule's corner count.
    if (m_nPointIndex + 1 >= m_nCorners || m_nEditRule >= m_nRules) return cursor;
    AreaRule& rule = m_pRules[m_nEditRule];
    RegionPoint& next = rule.pt[m_nPointIndex + 1];
    PlacePoint(next, ref);
    next.bProvisional = 1;
    rule.pt[m_nPointIndex].bProvisional = 0;
  } else if (!m_bButtonDown) {
    // Hovering waits until the button is up, so a drag keeps the corner or area it took hold of.
    cursor = Hover(ref);
  }
  if (m_bButtonDown && m_nHoverRule >= 0 && m_nHoverRule < m_nRules) Drag(space);
  return cursor;
}

std::optional<EditCursor> AreaMachine::Hover(POINT ref) {
  const RuleHover h = HoverSelectedRules(
      m_nRules, m_nCorners, m_bDragHandle != 0, [&](int r) { return m_pRules[r].bSelect != 0; },
      [&](int r) { return Inside(m_pRules[r], ref); },
      [&](int r, int j) {
        // The handle box is rebuilt from the corner's present position before the hit test, since
        // a drag may have moved it.
        RegionPoint& p = m_pRules[r].pt[j];
        p.rcHandle = HandleBox(p.x, p.y);
        return BoxContains(p.rcHandle, ref);
      });
  return KeepHover(h, m_bOwnCursor, m_bDragHandle, m_bDragArea, m_nHoverRule, m_nPointIndex);
}

void AreaMachine::Drag(const EditSpace& space) {
  const auto dx = static_cast<std::int16_t>(m_ptCur.x - m_ptPrev.x);
  const auto dy = static_cast<std::int16_t>(m_ptCur.y - m_ptPrev.y);
  m_bAreaMoved = 1;
  m_nMovedRule = m_nHoverRule;
  AreaRule& rule = m_pRules[m_nHoverRule];
  // The empty range 0 to -1 stands when neither a handle nor the area is held, so no corner is
  // moved.
  int first = 0, last = -1;
  if (m_bDragHandle) {
    m_bDragArea = 0;
    first = last = m_nPointIndex;
  } else if (m_bDragArea) {
    last = m_nCorners - 1;
  }
  MoveWithinPicture(space, first, last, dx, dy, [&](int j) -> RegionPoint& { return rule.pt[j]; });
}

void AreaMachine::Refuse(AreaRule& rule, POINT ref, const EditSpace& space) {
  const POINT c = space.ToClient(ref.x, ref.y);
  // The box is in client points, 120 by 15 from the release point: (10,100) gives {10, 100, 130,
  // 115} at equal scales.
  rule.rcError = {c.x, c.y, c.x + 120, c.y + 15};
  rule.bError = 1;
  m_bCanBeSave = 0;
}

std::optional<EditCursor> AreaMachine::Release(POINT client, const EditSpace& space) {
  const POINT ref = space.ToRef(client);
  // The drag flags are cleared first, but m_bAreaMoved survives them and tells the end of this
  // method that a shape needs testing.
  m_bDragArea = m_bDragHandle = m_bButtonDown = 0;
  m_bAreaSelected = AnySelected() ? 1 : 0;
  if (m_bPlacing && !(m_Options.selectBlocksDrawing && m_bAreaSelected) && m_nEditRule < m_nRules) Finish(ref, space);
  if (m_bAreaMoved) TestMoved(ref, space);
  return EditCursor::Arrow;
}

void AreaMachine::Finish(POINT ref, const EditSpace& space) {
  // Placing goes on while corners remain: with four corners, m_nPlaced 1 to 3 keeps it on, while
  // 4, or the 0 of a repeated last corner, ends it.
  m_bPlacing = m_nPlaced >= 1 && m_nPlaced + 1 <= m_nCorners ? 1 : 0;
  AreaRule& rule = m_pRules[m_nEditRule];
  // A release on the point of the press means the next corner has not been drawn out, so it is
  // cleared and waits for the next move.
  if (ref == m_ptPrev && m_nPointIndex + 1 < m_nCorners) ClearPoint(rule.pt[m_nPointIndex + 1]);
  m_ptCur = ref;
  rule.bComplete = AllPlaced(rule) ? 1 : 0;
  if (rule.bComplete && !ShapeAccepted(rule)) {
    // Only the last corner is taken back; the earlier ones stay, and m_bRedoFourth directs the
    // next press to the gap.
    ClearPoint(rule.pt[m_nCorners - 1]);
    Refuse(rule, ref, space);
    m_bQuadError = 1;
    m_bRedoFourth = 1;
    return;
  }
  m_bQuadError = 0;
  m_bRedoFourth = 0;
  m_bCanBeSave = 1;
  rule.bError = 0;
}

void AreaMachine::TestMoved(POINT ref, const EditSpace& space) {
  m_bAreaMoved = 0;
  // The rule that was dragged, not the one last drawn or toggled.
  const int r = m_nMovedRule >= 0 && m_nMovedRule < m_nRules ? m_nMovedRule : m_nEditRule;
  if (r >= m_nRules) return;
  AreaRule& rule = m_pRules[r];
  if (ShapeAccepted(rule)) {
    rule.bError = 0;
    m_bCanBeSave = 1;
    m_bMoveError = 0;
    return;
  }
  // Unlike a refused drawing, a refused drag leaves its corners where they were dropped; a later
  // drag into an accepted shape clears the error.
  Refuse(rule, ref, space);
  if (m_Options.moveRejectSetsQuadError) m_bQuadError = 1;
  m_bMoveError = 1;
}
