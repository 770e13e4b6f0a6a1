// The structured target's commands: one row per handled "MainType" (see
// control/CommandTable.cpp), each making a "Data" of the keys its handler
// reads, with values the input chooses. Parameter writes start from what
// the device last answered to a query of the page, as a page does.
#pragma once
#include <json/json.h>

#include <map>

#include "fuzz/Picker.h"
#include "testing/PageHarness.h"

// The "ParamData" of the last answer to a query of each page.
class ParamMemory {
 public:
  void Remember(const FiredEvent& event);
  // The records a write of `page` starts from (null when none was read).
  const Json::Value& Of(int page) const;

 private:
  std::map<int, Json::Value> m_pages;
};

// One whole command: {"MainType","SubType","Data"}.
Json::Value MakeCommand(Picker& pick, const ParamMemory& memory);
