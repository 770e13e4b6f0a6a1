/*
 * Sets the system pointer for the chosen kind; with no choice it returns early and leaves the
 * current pointer alone.
 */
#include "region/RuleCursor.h"

#include "platform/Cursor.h"

void ShowEditCursor(std::optional<EditCursor> cursor) {
  if (!cursor) return;
  switch (*cursor) {
    case EditCursor::Handle:
      SetCursor(LoadCursorW(nullptr, kHandleCursorId));
      break;
    case EditCursor::Hand:
      SetCursor(LoadCursorW(nullptr, kHandCursorId));
      break;
    case EditCursor::Arrow:
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      break;
  }
}
