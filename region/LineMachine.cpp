/*
 * Turns presses, moves and releases into edits of the caller's line records, which it changes in
 * place. A press first tries the check boxes; failing that, it starts a new line when none is
 * selected, or leaves a selected one to be dragged. Moves with the button up pick the end or band
 * under the pointer, and moves with it down drag what was picked. Client points become reference
 * points before they reach a line.
 */
#include "region/LineMachine.h"

#include "common/MathUtil.h"
#include "region/RuleHover.h"
#include "region/RuleSelection.h"

namespace {

RegionPoint& End(LineRule& rule, int j) { return j == 0 ? rule.seg[0].A : rule.seg[0].B; }

bool Drawn(const LineRule& rule) { return rule.seg[0].A.bSet && rule.seg[0].B.bSet; }

void Place(RegionPoint& p, POINT at) {
  p.x = static_cast<std::int16_t>(at.x);
  p.y = static_cast<std::int16_t>(at.y);
  p.bSet = 1;
}

void Clear(RegionPoint& p) {
  p.x = p.y = 0;
  p.bSet = 0;
  p.bProvisional = 0;
}

// The band around a line: the four corners 10 pixels off its ends.
bool InBand(const LineRule& rule, POINT p) {
  // For a line from (100, 300) to (600, 300) the corners are (90, 290), (110, 310), (610, 310) and
  // (590, 290), a slanted strip reaching 10 pixels above and below the line.
  const RegionPoint& a = rule.seg[0].A;
  const RegionPoint& b = rule.seg[0].B;
  return PointInQuad(p.x, p.y, a.x - 10, a.y - 10, a.x + 10, a.y + 10, b.x + 10, b.y + 10, b.x - 10, b.y - 10) != FALSE;
}

}  // namespace

LineMachine::LineMachine(LineRule* rules, int ruleCount) : m_pRules(rules), m_nRules(ruleCount) {}

bool LineMachine::AnySelected() const { return AnyRuleSelected(m_pRules, m_nRules); }

// The hover rule, edit rule and point index keep their values; with both drag flags at 0, Drag
// gets an empty range and moves nothing.
void LineMachine::ResetEditing() {
  m_bButtonDown = m_bLineSelected = m_bPlacing = 0;
  m_bDragHandle = m_bDragLine = m_bOwnCursor = 0;
  m_ptPrev = m_ptCur = {-1, -1};
}

bool LineMachine::ToggleSelection(POINT client) {
  return ToggleRuleCheckBox(m_pRules, m_nRules, client, [](const LineRule& rule) { return Drawn(rule); }) >= 0;
}

void LineMachine::Press(POINT client, const EditSpace& space, int ruleNum) {
  const POINT ref = space.ToRef(client);
  m_bButtonDown = 1;
  // Check boxes come first, so that a click on one neither starts a line nor refreshes
  // m_bLineSelected; Release does that.
  if (ToggleSelection(client)) return;
  m_bLineSelected = AnySelected() ? 1 : 0;
  if (m_bLineSelected || ruleNum < 0 || ruleNum >= m_nRules) return;
  m_nEditRule = static_cast<std::uint8_t>(ruleNum);
  LineRule& rule = m_pRules[ruleNum];
  // One set end is enough to refuse: a press must not overwrite a line the rule already has.
  if (rule.seg[0].A.bSet || rule.seg[0].B.bSet) return;
  Place(rule.seg[0].A, ref);
  m_bPlacing = 1;
  m_ptPrev = ref;
}

std::optional<EditCursor> LineMachine::Move(POINT client, const EditSpace& space) {
  const POINT ref = space.ToRef(client);
  // Drag works on the step between the last two samples, so the shift must happen on each move,
  // hovering included; otherwise the first step of a drag would jump.
  m_ptPrev = m_ptCur;
  m_ptCur = ref;
  std::optional<EditCursor> cursor;
  if (m_bPlacing && !m_bLineSelected) {
    if (m_nEditRule < m_nRules) Place(m_pRules[m_nEditRule].seg[0].B, ref);
  } else if (!m_bButtonDown) {
    cursor = Hover(ref);
  }
  if (m_bButtonDown && m_bLineSelected && m_nHoverRule >= 0 && m_nHoverRule < m_nRules) Drag(space);
  return cursor;
}

std::optional<EditCursor> LineMachine::Hover(POINT ref) {
  const RuleHover h = HoverSelectedRules(
      m_nRules, 2, m_bDragHandle != 0, [&](int r) { return m_pRules[r].bSelect != 0; },
      [&](int r) { return InBand(m_pRules[r], ref); },
      [&](int r, int j) {
        const RegionPoint& p = End(m_pRules[r], j);
        return BoxContains(HandleBox(p.x, p.y), ref);
      });
  return KeepHover(h, m_bOwnCursor, m_bDragHandle, m_bDragLine, m_nHoverRule, m_nPointIndex);
}

void LineMachine::Drag(const EditSpace& space) {
  const auto dx = static_cast<std::int16_t>(m_ptCur.x - m_ptPrev.x);
  const auto dy = static_cast<std::int16_t>(m_ptCur.y - m_ptPrev.y);
  LineRule& rule = m_pRules[m_nHoverRule];
  // 0 to -1 is the empty range. A handle narrows it to one end, the band widens it to both, and
  // the handle wins if both flags are set.
  int first = 0, last = -1;
  if (m_bDragHandle) first = last = m_nPointIndex;
  else if (m_bDragLine) last = 1;
  MoveWithinPicture(space, first, last, dx, dy, [&](int j) -> RegionPoint& { return End(rule, j); });
}

std::optional<EditCursor> LineMachine::Release(POINT client, const EditSpace& space) {
  const POINT ref = space.ToRef(client);
  m_bDragLine = m_bDragHandle = m_bButtonDown = 0;
  m_bLineSelected = AnySelected() ? 1 : 0;
  if (!m_bPlacing || m_bLineSelected || m_nEditRule >= m_nRules) return EditCursor::Arrow;
  m_bPlacing = 0;
  m_ptCur = ref;
  LineRule& rule = m_pRules[m_nEditRule];
  // m_ptPrev is the press point until a move replaces it with the sample before. Pressing at (100,
  // 100) and releasing there without a move clears both ends.
  if (ref == m_ptPrev) {
    Clear(rule.seg[0].A);
    Clear(rule.seg[0].B);
  } else {
    rule.bComplete = 1;
  }
  return EditCursor::Arrow;
}
