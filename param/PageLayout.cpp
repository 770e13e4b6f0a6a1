#include "param/PageLayout.h"

#include <string>

namespace pf {
namespace {
bool HasKey(FieldList fields, const char* key) {
  for (const Field& f : fields)
    if (f.key && std::string(f.key) == key) return true;
  return false;
}
}  // namespace

std::string CheckPageLayout(const PageLayout& s) {
  std::string name = s.name ? s.name : "a page";
  if (!s.name || !*s.name) return "a page without class name";
  if (s.pageId <= 0 || s.paramType == 0) return name + ": no page id or parameter type";
  // Every record and block begins with its own size.
  if (s.itemSize && s.itemSize < 4) return name + ": record smaller than its size word";
  if (s.wholeSize && s.wholeSize < 4) return name + ": block smaller than its size word";
  switch (s.form) {
    case Form::Records:
      if (!s.itemSize) return name + ": a record page without record size";
      if ((s.ops & (kOpQueryChannel | kOpSetChannel)) && s.itemSize < 8)
        return name + ": one-channel records need a channel word";
      break;
    case Form::Block:
      if (!s.wholeSize || s.itemSize) return name + ": a block page has one block and no records";
      if (!s.itemFields.empty()) return name + ": a block page has no record fields";
      break;
    case Form::Buffers:
      if (!s.wholeSize && !(s.itemSize && s.itemCount)) return name + ": no buffer";
      if (s.itemCount && !s.itemsKey) return name + ": records without a key for their array";
      break;
  }
  if (!s.itemSize && !s.itemFields.empty()) return name + ": record fields without records";
  if (!s.wholeSize && !s.wholeFields.empty()) return name + ": block fields without block";
  std::string fault = CheckFields(s.itemFields, s.itemSize);
  if (!fault.empty()) return name + " record: " + fault;
  fault = CheckFields(s.wholeFields, s.wholeSize);
  if (!fault.empty()) return name + " block: " + fault;
  // The size word belongs to the engine: a field that writes it would undo it.
  for (FieldList list : {s.itemFields, s.wholeFields})
    for (const Field& f : list)
      if (f.offset < 4 && !(f.flags & kReadOnly)) return name + ": \"" + f.key + "\" writes the size word";
  if (s.form == Form::Records && s.indexKey && HasKey(s.itemFields, s.indexKey))
    return name + ": \"" + s.indexKey + "\" is both the index and a field";
  return {};
}

}  // namespace pf
