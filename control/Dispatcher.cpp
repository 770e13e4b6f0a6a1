#include "control/Dispatcher.h"

#include "common/Json.h"
#include "control/CommandSkim.h"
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

// Below this length the parse is quick, and the text is not skimmed first.
constexpr std::size_t kSkimFrom = std::size_t{1} << 20;
}  // namespace

// A list longer than the row takes is refused on the text, before the parse
// builds a tree of every item.
std::optional<CString> AnswerOnItsText(const std::string& utf8, std::size_t skimFrom) {
  if (utf8.size() < skimFrom) return std::nullopt;
  const auto skim = SkimCommand(utf8);
  if (!skim) return std::nullopt;
  const CommandEntry* entry = FindCommand(skim->mainType, skim->subType);
  if (!entry || !entry->handler || entry->fixed.form == FixedAnswer::kByHandler) return std::nullopt;
  for (const ArgSpec& spec : entry->args) {
    const std::size_t most = CommandArgs::ListBound(spec);
    const auto size = most ? skim->ListSize(spec.in, spec.key) : std::nullopt;
    if (size && *size > most) return entry->fixed.Answer();
  }
  return std::nullopt;
}

std::optional<CString> AnswerByParse(const std::string& utf8, const RunHandler& run) {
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
    return run(entry->handler, args);
  } catch (const Json::Exception&) {
    // A value of a kind the handler cannot take: no answer, as for a
    // command without handler. The host goes on.
    return NoAnswer();
  }
}

std::optional<CString> DispatchCommand(CommandContext& ctx, const std::string& utf8) {
  if (auto refused = AnswerOnItsText(utf8, kSkimFrom)) return refused;
  return AnswerByParse(utf8, [&ctx](CommandHandler handler, const CommandArgs& args) { return handler(ctx, args); });
}
