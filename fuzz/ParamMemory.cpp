/*
 * Records go in from fired events and come out changed for a later write. Remember keeps one array
 * per page number, the latest answer replacing the one before. Edited works on a copy, so its
 * changes don't pile up.
 */
#include "fuzz/ParamMemory.h"

#include "common/Json.h"

void ParamMemory::Remember(const FiredEvent& event) {
  // A plain text search spares most other events the JSON parse.
  if (event.text.find("\"ParamData\"") == std::string::npos) return;
  Json::Value e;
  if (!JsonParse(event.text, e) || JsonInt(e, "MainType") != 5 || JsonInt(e, "SubType") != 34) return;
  const Json::Value& data = e["Data"]["ParamData"];
  // The alarm-to-PTZ page answers an object and takes its channel list back.
  const Json::Value& records = data.isObject() && data["AllChData"].isArray() ? data["AllChData"] : data;
  if (records.isArray()) m_pages[JsonInt(e["Data"], "Page")] = records;
}

Json::Value ParamMemory::Edited(Picker& p, int page) const {
  auto it = m_pages.find(page);
  Json::Value records = it == m_pages.end() ? Json::Value() : it->second;
  if (!records.isArray() || records.empty()) {
    static const char* const kKeys[] = {"Switch", "Sensitivity", "Level"};
    return p.ArrayOf(2, [&] {
      Json::Value one(Json::objectValue);
      one["Channel"] = p.Number({0, 1, 15});
      one[kKeys[p.Index(std::size(kKeys))]] = p.Number({0, 1, 255});
      return one;
    });
  }
  // A pick that lands on an empty record still uses up its turn.
  for (int edits = p.Of({1, 2, 3}); edits > 0; --edits) {
    Json::Value& record = records[static_cast<Json::ArrayIndex>(p.Index(records.size()))];
    if (!record.isObject() || record.empty()) continue;
    const auto keys = record.getMemberNames();
    const std::string& key = keys[static_cast<std::size_t>(p.Index(keys.size()))];
    // One time in eight the member goes. Otherwise a filled array has one item changed two times
    // in three, or is replaced whole by a number.
    if (p.Chance(8)) record.removeMember(key);
    else if (record[key].isArray() && !record[key].empty() && !p.Chance(3))
      record[key][static_cast<Json::ArrayIndex>(p.Index(record[key].size()))] = p.Number({0, 1, 255, 65535});
    else record[key] = p.Number({0, 1, 2, 255, 65535});
  }
  // With 3 records the new size is 0 to 4; growing adds a null record.
  if (p.Chance(8)) records.resize(static_cast<Json::ArrayIndex>(p.Index(records.size() + 2)));
  return records;
}
