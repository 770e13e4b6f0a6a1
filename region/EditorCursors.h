// The module's two cursors of the rule editors: 207 over a corner or end
// handle (a white arrow head outlined in black, hot spot (0, 0)) and 208
// over the inside of a selected area or the band of a selected line (a
// black and white pointing hand, hot spot (6, 0) at the fingertip).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/CursorImage.h"

constexpr int IDC_REGION_HANDLE = 207;
constexpr int IDC_REGION_MOVE = 208;

// The resource bytes of a cursor id (platform/Cursor.h form); null for
// another id. Served by the control library's resources.
const std::vector<std::uint8_t>* EditorCursorResource(int id);
// LoadCursorW on the control library's resource: what the editors set.
HCURSOR LoadEditorCursor(int id);
