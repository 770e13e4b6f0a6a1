/*
 * Converts the editors' fixed rule arrays to and from JSON. Both loaders blank the records first
 * and read coordinates through ReadEnds, which also decides whether a pair's two points count as
 * set; saving goes back through Pair. SaveAreaRulesInto is the outer step for areas: it lets
 * SaveAreaRules fill two fresh arrays, and if an area was cleared it resets two flags of the
 * machine as well.
 */
#include "region/RuleJson.h"

#include "common/JsonRead.h"
#include "common/TextConv.h"
#include "region/AreaMachine.h"

namespace {

// Sets both points or neither. The ends are compared after the cut to 16 bits, so x values 0 and
// 65536 with the same y count as equal. Equal ends keep their coordinates but get bSet 0.
void ReadEnds(const Json::Value& obj, RegionPoint& a, RegionPoint& b) {
  a.x = RuleCoord(obj, "x1");
  a.y = RuleCoord(obj, "y1");
  b.x = RuleCoord(obj, "x2");
  b.y = RuleCoord(obj, "y2");
  const bool differ = a.x != b.x || a.y != b.y;
  a.bSet = b.bSet = differ ? 1 : 0;
}

Json::Value Pair(const RegionPoint& a, const RegionPoint& b) {
  Json::Value o(Json::objectValue);
  o["x1"] = a.x;
  o["y1"] = a.y;
  o["x2"] = b.x;
  o["y2"] = b.y;
  return o;
}

}  // namespace

std::int16_t RuleCoord(const Json::Value& obj, const char* key) {
  return static_cast<std::int16_t>(JsonAsInt32Bits(JsonMember(obj, key)).value_or(0));
}

std::optional<std::uint32_t> RuleUInt(const Json::Value& obj, const char* key) {
  if (!JsonHas(obj, key)) return std::nullopt;
  return JsonAsUInt32(JsonMember(obj, key));
}

// Resets only coordinates and flags; nType and the stored boxes stay, unlike an assignment of
// AreaRule{}.
void ClearAreaRule(AreaRule& rule) {
  for (RegionPoint& p : rule.pt) {
    p.x = p.y = 0;
    p.bSet = p.bProvisional = 0;
  }
  rule.bSelect = rule.bComplete = rule.bError = 0;
}

void LoadCornerPairs(const Json::Value& pairs, const Json::Value& select, AreaRule* rules, int count) {
  // This resets nType too, so LoadAreaTypesAndNames must run after this call or its types are
  // lost.
  for (int r = 0; r < count; ++r) rules[r] = AreaRule{};
  for (int r = 0; r < count; ++r) {
    AreaRule& rule = rules[r];
    ReadEnds(JsonElement(pairs, 2 * r), rule.pt[0], rule.pt[1]);
    ReadEnds(JsonElement(pairs, 2 * r + 1), rule.pt[2], rule.pt[3]);
    rule.bSelect = JsonFlag(JsonElement(select, r)) ? 1 : 0;
    rule.bComplete = 1;
    for (const RegionPoint& p : rule.pt) {
      // One unset corner blanks all four, while bSelect keeps what was just read.
      if (!p.bSet) {
        rule.bComplete = 0;
        for (RegionPoint& q : rule.pt) q = RegionPoint{};
        break;
      }
    }
  }
}

void LoadLineSegments(const Json::Value& lines, const Json::Value* select, LineRule* rules, int count) {
  for (int r = 0; r < count; ++r) rules[r] = LineRule{};
  for (int r = 0; r < count; ++r) {
    LineRule& rule = rules[r];
    for (int k = 0; k < 4; ++k) {
      const Json::Value& e = JsonElement(lines, 4 * r + k);
      ReadEnds(e, rule.seg[k].A, rule.seg[k].B);
      if (!select) rule.bSelect = JsonFlag(JsonMember(e, "Select")) ? 1 : 0;
    }
    if (select) rule.bSelect = JsonFlag(JsonElement(*select, r)) ? 1 : 0;
    // Segment 0 alone decides completeness; segments 1 to 3 may be set or not.
    rule.bComplete = rule.seg[0].A.bSet && rule.seg[0].B.bSet ? 1 : 0;
  }
}

void AppendCornerPairs(Json::Value& pairs, const AreaRule& rule) {
  pairs.append(Pair(rule.pt[0], rule.pt[1]));
  pairs.append(Pair(rule.pt[2], rule.pt[3]));
}

void AppendLineSegments(Json::Value& lines, const LineRule* rules, int count) {
  for (int r = 0; r < count; ++r) {
    for (const auto& seg : rules[r].seg) {
      Json::Value o = Pair(seg.A, seg.B);
      o["Select"] = rules[r].bSelect ? 1 : 0;
      lines.append(o);
    }
  }
}

bool SaveAreaRules(AreaRule* rules, int count, bool clearUnfinished, Json::Value& pairs, Json::Value& select) {
  bool cleared = false;
  for (int r = 0; r < count; ++r) {
    AreaRule& rule = rules[r];
    // A blank area is unfinished too, so it makes the result true. Clearing comes before the
    // appends so that the JSON carries the zeros and a Select of 0.
    if (!(rule.bComplete && !rule.bError) && clearUnfinished) {
      ClearAreaRule(rule);
      cleared = true;
    }
    AppendCornerPairs(pairs, rule);
    select.append(rule.bSelect ? 1 : 0);
  }
  return cleared;
}

void ReadRuleText(const Json::Value& data, const char* key, std::u16string& out) {
  if (const auto text = JsonAsText(JsonMember(data, key))) out = Utf8ToWide(*text);
}

void ReadRuleNum(const Json::Value& data, std::uint8_t& out) {
  // The test looks at the same low byte that the cast stores: 258 passes and becomes 2, while 260
  // gives 4 and is refused.
  if (const auto n = RuleUInt(data, "RuleNum"); n && (*n & 0xFF) < 4) out = static_cast<std::uint8_t>(*n);
}

void LoadAreaTypesAndNames(const Json::Value& data, AreaRule* rules, std::u16string* names) {
  ForEachUpTo(JsonMember(data, "MultiRuleTypeBoth"), 4, [&](unsigned i, const Json::Value& v) {
    if (const auto t = JsonAsUInt32(v)) rules[i].nType = static_cast<std::uint8_t>(*t);
  });
  ForEachUpTo(JsonMember(data, "MultiString"), 4, [&](unsigned i, const Json::Value& v) {
    if (const auto text = JsonAsText(v)) names[i] = Utf8ToWide(*text);
  });
}

void SaveAreaRulesInto(Json::Value& data, AreaRule* rules, AreaMachine& machine, std::optional<int> deviceKind) {
  const bool otherKind = SessionOfOtherKind(deviceKind);
  Json::Value pairs(Json::arrayValue), select(Json::arrayValue);
  if (SaveAreaRules(rules, 4, otherKind && !machine.m_bCanBeSave, pairs, select)) {
    machine.m_bRedoFourth = 0;
    machine.m_bQuadError = 0;
  }
  data["RuleRect"] = pairs;
  data["Select"] = select;
  // Clearing areas above does not raise this flag; it is reported as it stood on entry.
  if (otherKind) data["CanBeSaveRect"] = machine.m_bCanBeSave;
}
