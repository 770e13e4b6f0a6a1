#include "control/Dispatcher.h"

#include "common/Json.h"
#include "control/CommandTable.h"
#include "control/Results.h"

namespace {
// "MainType" and "SubType" are read as integers; a value of another kind
// (text, array, object) makes the text no command at all.
bool ReadEnvelopeInt(const Json::Value& root, const char* key, int* out) {
  const Json::Value& v = JsonMember(root, key);
  *out = 0;
  if (v.isNull()) return true;
  if (!JsonIsIntLike(v)) return false;
  *out = JsonAsInt32Bits(v).value_or(0);
  return true;
}
}  // namespace

std::optional<CString> DispatchCommand(CommandContext& ctx, const std::string& utf8) {
  Json::Value root;
  if (!JsonParse(utf8, root)) return std::nullopt;
  int mainType = 0, subType = 0;
  if (!root.isObject() || !ReadEnvelopeInt(root, "MainType", &mainType) || !ReadEnvelopeInt(root, "SubType", &subType))
    return NoAnswer();
  const CommandEntry* entry = FindCommand(mainType, subType);
  if (!entry) return NoAnswer();
  try {
    CommandArgs args(entry->args, subType, JsonMember(root, "Data"));
    if (!entry->handler || (args.Refused() && entry->fixed.form != FixedAnswer::kByHandler))
      return entry->fixed.Answer();
    return entry->handler(ctx, args);
  } catch (const Json::Exception&) {
    // A value of a kind the handler cannot take: no answer, as for a
    // command without handler. The host goes on.
    return NoAnswer();
  }
}
