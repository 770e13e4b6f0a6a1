/*
 * Checks the editors' cursors and the mouse input that reaches an editor. The first test loads
 * each cursor by id and reads its picture back; the second injects input at the host window and
 * compares the key flags that arrive in the editor's hooks.
 */
#include "region/EditorCursors.h"

#include <gtest/gtest.h>

#include "region/EditorTestSupport.h"

namespace {

TEST(EditorCursors, TheModulesTwoCursorsWithTheirHotSpots) {
  struct Case {
    int id;
    POINT hot;
    // One pixel each from the outline, the inside and the empty surround. In the hand, (5,0) is on
    // the finger's left edge, (6,4) has finger on all four sides, and (0,0) lies outside.
    POINT black, white, clear;
  } cases[] = {
      {IDC_REGION_HANDLE, {0, 0}, {0, 0}, {2, 8}, {20, 2}},  // arrow head
      {IDC_REGION_MOVE, {6, 0}, {5, 0}, {6, 4}, {0, 0}},     // fingertip
  };
  for (const Case& c : cases) {
    HCURSOR cursor = LoadEditorCursor(c.id);
    ASSERT_TRUE(cursor) << c.id;
    EXPECT_EQ(c.id, CursorId(cursor));
    CursorImage image;
    ASSERT_TRUE(GetCursorImage(cursor, &image));
    EXPECT_EQ(32, image.width);
    EXPECT_EQ(32, image.height);
    EXPECT_EQ(c.hot, image.hotSpot) << c.id;
    auto at = [&](POINT p) { return image.argb[static_cast<size_t>(p.y * 32 + p.x)]; };
    EXPECT_EQ(0xFF000000u, at(c.black)) << c.id;
    EXPECT_EQ(0xFFFFFFFFu, at(c.white)) << c.id;
    EXPECT_EQ(0u, at(c.clear)) << c.id;
  }
  EXPECT_FALSE(LoadEditorCursor(209));
  EXPECT_FALSE(GetCursorImage(LoadCursorW(nullptr, IDC_ARROW), nullptr));
  // The system's sizing, move and cross cursors beside them.
  for (int id : {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_CROSS})
    EXPECT_EQ(id, CursorId(LoadCursorW(nullptr, id)));
}

// Mouse input injected at the host reaches the editor's hooks through the
// shown pane, with the keys held.
class KeysEditor : public CParamVideo {
 public:
  // Moves and presses share this one list, so it also records the order in which they arrive.
  std::vector<UINT> flags;

 protected:
  void OnMouseMove(UINT f, POINT) override { flags.push_back(f); }
  void OnLButtonDown(UINT f, POINT) override { flags.push_back(f); }
};

class EditorInputTest : public editortest::EditorTest {};

TEST_F(EditorInputTest, MouseKeysAndButtonsReachTheHooks) {
  auto& editor = Make<KeysEditor>();
  SetMouseKeys(MK_SHIFT | MK_CONTROL);
  InjectMouseMove(hosts.back(), POINT{30, 40});
  InjectMouseButton(hosts.back(), MouseButton::Left, true, POINT{30, 40});
  // The keys are let go before the button, so the last move has to arrive with no flags at all.
  SetMouseKeys(0);
  InjectMouseButton(hosts.back(), MouseButton::Left, false, POINT{30, 40});
  InjectMouseMove(hosts.back(), POINT{31, 40});
  PumpMessages();
  // Four inputs give three entries, because the button release has no recording hook here. The
  // press carries MK_LBUTTON on top of the two held keys.
  const std::vector<UINT> expected = {MK_SHIFT | MK_CONTROL, MK_SHIFT | MK_CONTROL | MK_LBUTTON, 0};
  EXPECT_EQ(expected, editor.flags);
}

}  // namespace
