// The text of a page write: "null", text that is no JSON and JSON null (a
// request without "Param") all mean there is nothing to write.
#pragma once
#include <json/json.h>

#include <string>

#include "common/Json.h"

inline bool ParseWriteText(const std::string& json, Json::Value& root) {
  if (json == "null" || !JsonParse(json, root)) return false;
  return !root.isNull();
}
