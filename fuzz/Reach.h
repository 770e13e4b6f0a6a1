// What a run of the structured target reached: the command rows and the
// parameter pages its commands named. With KX_FUZZ_REACH set, the run ends
// with a summary on stderr that lists the ones it did not reach.
#pragma once
#include <json/json.h>

#include <cstddef>

// Notes one command sent, of row `rowIndex` (CommandRowCount() for a teardown).
void NoteReached(std::size_t rowIndex, const Json::Value& command);
