// Some records' web pages send their switches and counts as true or false as
// often as 1 or 0; the pages of those records read every boolean of a write
// as 1 or 0 (PageLayout flag kBooleansAsNumbers). Every other page keeps the
// reader's rule that a boolean is not a number.
#pragma once
#include <json/json.h>

// `v` with every boolean in it, at any depth, replaced by 1 or 0.
Json::Value BooleansAsNumbers(const Json::Value& v);
