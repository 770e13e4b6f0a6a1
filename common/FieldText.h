// The shown fields of a record written straight as JSON text, in the very
// form JsonWrite gives the tree ShowFields builds (compact, members in key
// byte order), with no tree in between: a large answer's thousands of
// numbers are then written once, never inserted into a tree by key and
// written from it.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Field.h"

namespace pf {

// An object's members as they are written: each key and its value's text.
using MemberTexts = std::vector<std::pair<std::string_view, std::string>>;

// Adds the fields ShowFields would show, each value written.
void ShowFieldsAsText(FieldList fields, const uint8_t* base, size_t size, const FieldCtx& ctx, MemberTexts& members);
// Appends the object of `members` as JsonWrite writes it: keys in byte order,
// of a key given twice the last value (a tree keeps the last assigned).
void AppendObjectText(MemberTexts& members, std::string& out);
// Appends one value as JsonWrite writes it, without its line feed.
void AppendValueText(const Json::Value& value, std::string& out);

}  // namespace pf
