// Shows the pointer a rule editor's mouse step chose.
#pragma once
#include <optional>

#include "region/EditSpace.h"

void ShowEditCursor(std::optional<EditCursor> cursor);
