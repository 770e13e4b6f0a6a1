// The structured target's commands, built from the command table's rows
// (control/CommandTable.h): a row chosen by the input, a "Data" of the keys
// its schema lists with values of their kinds. Parameter requests name the
// pages of the page registry and write what the device last answered to a
// query of the page, as a page does.
#pragma once
#include <json/json.h>

#include <cstddef>

#include "fuzz/ParamMemory.h"
#include "fuzz/Picker.h"

// One whole command: {"MainType","SubType","Data"}. `rowIndex`, when given,
// gets the index of the row chosen (CommandRowCount() for a teardown).
Json::Value MakeCommand(Picker& pick, const ParamMemory& memory, std::size_t* rowIndex = nullptr);
// The rows the inputs choose among, and one of them.
std::size_t CommandRowCount();
struct CommandEntry;
const CommandEntry& CommandRow(std::size_t index);
