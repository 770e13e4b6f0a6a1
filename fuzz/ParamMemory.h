// What the device last answered to a query of each parameter page, so that
// the structured target writes a page as a page does: the records it read,
// with a few values changed.
#pragma once
#include <json/json.h>

#include <map>

#include "fuzz/Picker.h"
#include "testing/PageHarness.h"

class ParamMemory {
 public:
  // Keeps the records of an answer to a page query ("MainType" 5, "SubType" 34).
  void Remember(const FiredEvent& event);
  // The records last read of `page` with a few members changed, dropped or
  // added; a record or two of common members when none was read.
  Json::Value Edited(Picker& p, int page) const;

 private:
  std::map<int, Json::Value> m_pages;
};
