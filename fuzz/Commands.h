// The structured target's commands: one row per handled "MainType" (see
// control/CommandTable.cpp), each making a "Data" of the keys its handler
// reads, with values the input chooses. Parameter writes start from what
// the device last answered to a query of the page, as a page does.
#pragma once
#include <json/json.h>

#include "fuzz/ParamMemory.h"
#include "fuzz/Picker.h"

// One whole command: {"MainType","SubType","Data"}.
Json::Value MakeCommand(Picker& pick, const ParamMemory& memory);
