// Text conversions at the edges: JSON is UTF-8, window and COM text UTF-16,
// some files and device calls take the ANSI code page.
#pragma once
#include <json/json.h>
#include <string>
#include "platform/Text.h"

// Every result ends at the first NUL of the input; text after it is dropped.
// What the ANSI page cannot hold becomes the page's default character.
std::u16string Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::u16string& wide);
std::string WideToAnsi(const std::u16string& wide);
std::string Utf8ToAnsi(const std::string& utf8);
// JSON value's string form (JsonAsTextForm) / writer text as UTF-16. Nulls,
// arrays and objects have no string form and give the empty text.
std::u16string JsonAsWString(const Json::Value& value);
std::u16string JsonWriteWString(const Json::Value& value);
