// Text conversions at the edges: JSON is UTF-8, window and COM text UTF-16.
#pragma once
#include <json/json.h>
#include <string>
#include "platform/Text.h"

// Both stop at the first NUL of their input.
std::u16string Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::u16string& wide);
// JSON value's string form / writer text as UTF-16.
std::u16string JsonAsWString(const Json::Value& value);
std::u16string JsonWriteWString(const Json::Value& value);
