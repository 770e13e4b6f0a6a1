// JSON text a test wrote itself: a text that is no JSON fails the test (not
// the process) and reads as null.
#pragma once
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "common/Json.h"

inline Json::Value Parse(const std::string& text) {
  Json::Value v;
  if (!JsonParse(text, v)) ADD_FAILURE() << "not JSON: " << text;
  return v;
}
// The same, under the short name the page tests write their tables with.
inline Json::Value J(const std::string& text) { return Parse(text); }
