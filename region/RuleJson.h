// Reading and writing the rule records in the JSON the pages exchange with
// the rule editors: corner pairs {"x1","y1","x2","y2"} (two per area),
// line segments (four per line rule) and the "Select" flags.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>

#include "region/RegionRecords.h"

// A coordinate: any 32-bit integer cut to 16 bits; 0 for anything else.
std::int16_t RuleCoord(const Json::Value& obj, const char* key);
// An unsigned number, or nothing for an absent key, a null or another kind.
std::optional<std::uint32_t> RuleUInt(const Json::Value& obj, const char* key);

// Zeroes the rules, then area r takes elements 2r and 2r + 1 of `pairs`
// (corners 0, 1 and 2, 3; a pair with equal ends is not placed) and
// element r of `select`; an area lacking a corner is dropped whole.
void LoadCornerPairs(const Json::Value& pairs, const Json::Value& select, AreaRule* rules, int count);
// Zeroes the rules, then rule r takes elements 4r to 4r + 3 of `lines` as
// its segments (ends with equal points are not placed). Its "Select" is
// element r of `select` (face and human editors), or with `select` null the
// "Select" of each of its elements in turn, the last one deciding
// (line-crossing editors).
void LoadLineSegments(const Json::Value& lines, const Json::Value* select, LineRule* rules, int count);

// Corners 0, 1 and 2, 3 as two pairs appended to `pairs`.
void AppendCornerPairs(Json::Value& pairs, const AreaRule& rule);
// Each rule's four segments with the rule's "Select".
void AppendLineSegments(Json::Value& lines, const LineRule* rules, int count);
void ClearAreaRule(AreaRule& rule);

// The areas of the face, human and goods-lost editors as "RuleRect" pairs
// and "Select" flags. An area that is unfinished or refused is cleared (and
// written as zeros) when `clearUnfinished`, else written as it stands.
// True when an area was cleared.
bool SaveAreaRules(AreaRule* rules, int count, bool clearUnfinished, Json::Value& pairs, Json::Value& select);

// Calls f(i, element) for the elements of an array, at most `limit` of
// them: the ones past the rules' count are ignored.
template <typename F>
void ForEachUpTo(const Json::Value& arr, unsigned limit, F f) {
  if (!arr.isArray()) return;
  for (unsigned i = 0; i < arr.size() && i < limit; ++i) f(i, arr[i]);
}

// A text member converted from UTF-8 into `out`; kept when absent, null or
// of another kind.
void ReadRuleText(const Json::Value& data, const char* key, std::u16string& out);
// "RuleNum" into `out`: it indexes the four rules, names and types, so a
// value whose low 8 bits are 4 or more is refused and `out` stays.
void ReadRuleNum(const Json::Value& data, std::uint8_t& out);
// Whether a save reports "CanBeSaveRect" and clears what is unfinished: a
// session exists and its device kind is not 4.
inline bool SessionOfOtherKind(std::optional<int> deviceKind) { return deviceKind && *deviceKind != 4; }

// "MultiRuleTypeBoth" and "MultiString" of the area editors: the types and
// names of rules 0 to 3; further elements are ignored.
void LoadAreaTypesAndNames(const Json::Value& data, AreaRule* rules, std::u16string* names);

class AreaMachine;
// "RuleRect", "Select" and, for a session of another kind than 4,
// "CanBeSaveRect" of the four areas of the face, human and goods-lost
// editors. With such a session and a refusal unresolved, unfinished areas
// are cleared and the refusal with them.
void SaveAreaRulesInto(Json::Value& data, AreaRule* rules, AreaMachine& machine, std::optional<int> deviceKind);
