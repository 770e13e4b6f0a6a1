#include "region/RuleCursor.h"

#include "platform/Cursor.h"
#include "region/EditorCursors.h"

void ShowEditCursor(std::optional<EditCursor> cursor) {
  if (!cursor) return;
  switch (*cursor) {
    case EditCursor::Handle:
      SetCursor(LoadEditorCursor(IDC_REGION_HANDLE));
      break;
    case EditCursor::Hand:
      SetCursor(LoadEditorCursor(IDC_REGION_MOVE));
      break;
    case EditCursor::Arrow:
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      break;
  }
}
