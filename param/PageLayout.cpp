/*
 * Checks a page layout in stages: name and ids, sizes, what each form requires, the flags and keys
 * that fit only some forms, and last the field tables. The first fault ends the check, so the
 * order of the tests decides which one is reported. The helpers let the table rules treat views
 * and a single record table alike.
 */
#include "param/PageLayout.h"

#include <string>
#include <vector>

namespace pf {
namespace {
bool HasKey(FieldList fields, const char* key) {
  // Compares the text and not the pointers, and passes over fields without a key.
  for (const Field& f : fields)
    if (f.key && std::string(f.key) == key) return true;
  return false;
}

// The record tables: the views, or the one table of record fields.
std::vector<FieldList> RecordTables(const PageLayout& s) {
  if (s.views.empty()) return {s.itemFields};
  return {s.views.begin(), s.views.end()};
}

// Distinct values that are all below the length must fill every position, so seen needs no final
// pass. {1, 0, 2} passes, {0, 0} fails on the repeat and {0, 2} on the range, which is tested
// before seen is indexed.
bool IsPermutation(std::span<const uint8_t> order) {
  std::vector<bool> seen(order.size(), false);
  for (uint8_t r : order) {
    if (r >= order.size() || seen[r]) return false;
    seen[r] = true;
  }
  return true;
}
}  // namespace

std::string CheckPageLayout(const PageLayout& s) {
  std::string name = s.name ? s.name : "a page";
  if (!s.name || !*s.name) return "a page without name";
  if (s.pageId <= 0 || s.paramType == 0) return name + ": no page id or parameter type";
  // Every record and block begins with its own size.
  if (s.itemSize && s.itemSize < 4) return name + ": record smaller than its size word";
  if (s.wholeSize && s.wholeSize < 4) return name + ": block smaller than its size word";
  switch (s.form) {
    case Form::Records:
      if (!s.itemSize) return name + ": a record page without record size";
      // Eight bytes hold the size word and the channel word behind it, 4 bytes each.
      if ((s.ops & (kOpQueryChannel | kOpSetChannel)) && s.itemSize < 8)
        return name + ": one-channel records need a channel word";
      break;
    case Form::Block:
      if (!s.wholeSize || s.itemSize) return name + ": a block page has one block and no records";
      if (!s.itemFields.empty()) return name + ": a block page has no record fields";
      break;
    case Form::Buffers:
      if (!s.wholeSize && !(s.itemSize && s.itemCount)) return name + ": no buffer";
      if (s.itemsKey && !s.itemCount) return name + ": a key for records it has not";
      // With both a whole buffer and records, the answer is the buffer's object, so the records
      // need a key to sit under.
      if (!s.itemsKey && s.wholeSize && s.itemCount) return name + ": a whole buffer needs a key for its records";
      break;
  }
  const bool records = s.form == Form::Records;
  // Only a record page has a common block; in the other forms wholeSize is the block or the whole
  // buffer itself.
  if ((s.flags & (kWholeInRecords | kWholeReadOnly | kRecordsShownOnly)) && !(records && s.wholeSize))
    return name + ": common-block flags without a common block";
  if ((s.flags & kReadBeforeWrite) && !(records || s.form == Form::Buffers))
    return name + ": a read before writing without records or buffers";
  // One flag holds back the records and the other the common block, which leaves a write empty.
  if ((s.flags & kRecordsShownOnly) && (s.flags & kWholeReadOnly)) return name + ": a write that sends nothing";
  // queryChannels is sent as a channel selection, which kNoChannelMask leaves out, so the two
  // contradict each other.
  if ((s.flags & kNoChannelMask) && (!records || s.queryChannels))
    return name + ": no channel selection on a page that selects channels";
  if ((s.flags & kSizeAsRead) && !(s.form != Form::Records && s.wholeSize))
    return name + ": a size word kept as read without a block";
  if ((s.flags & kAllChannels) && s.form != Form::Block) return name + ": a channel selection on a page without block";
  if (s.recordsKey && !records) return name + ": a records key on a page without record list";
  if ((s.flags & kWrittenAnswer) && !(records && !s.recordsKey && (s.ops & kOpQuery)))
    return name + ": a written answer on a page whose answer is no record list";
  if (s.queryChannels && !records) return name + ": a channel selection on a page without record list";
  if (!s.views.empty() && !s.itemFields.empty()) return name + ": views and record fields both";
  if (!s.views.empty() && (s.ops & (kOpQueryChannel | kOpSetChannel)))
    return name + ": one-channel operations on a page with views";
  // The order may name just the first positions, but must permute that range: with four records
  // {1, 0} passes and {2, 0} does not.
  if (!s.order.empty() && (s.form != Form::Buffers || s.order.size() > s.itemCount || !IsPermutation(s.order)))
    return name + ": an order that is not a permutation of its fixed records";
  if (s.kindType.paramType == 0 && s.kindType.deviceKind != 0) return name + ": a device kind without its type";
  if (!s.itemSize && (!s.itemFields.empty() || !s.views.empty())) return name + ": record fields without records";
  if (!s.wholeSize && !s.wholeFields.empty()) return name + ": block fields without block";
  for (FieldList table : RecordTables(s)) {
    // Every view describes the same record, so each is held to the same record size.
    std::string fault = CheckFields(table, s.itemSize);
    if (!fault.empty()) return name + " record: " + fault;
  }
  std::string fault = CheckFields(s.wholeFields, s.wholeSize);
  if (!fault.empty()) return name + " block: " + fault;
  // The size word belongs to the engine: a field that writes it would undo it.
  std::vector<FieldList> all = RecordTables(s);
  all.push_back(s.wholeFields);
  // Bytes 0 to 3 are the size word: a read-only field may show them, while a writable one starts
  // at 4 or later.
  for (FieldList list : all)
    for (const Field& f : list)
      if (f.offset < 4 && !(f.flags & kReadOnly)) return name + ": \"" + f.key + "\" writes the size word";
  // Keys that share an element's object with its index.
  std::vector<FieldList> shown = s.form == Form::Block ? std::vector<FieldList>{} : RecordTables(s);
  // This flag puts the common block's fields into each record's object, where they could clash
  // with the index as well.
  if (s.flags & kWholeInRecords) shown.push_back(s.wholeFields);
  for (FieldList list : shown)
    if (s.indexKey && HasKey(list, s.indexKey)) return name + ": \"" + s.indexKey + "\" is both the index and a field";
  return {};
}

}  // namespace pf
