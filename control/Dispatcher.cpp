// SendMsgToPlugin: parse one command, hand it to the handler of its
// "MainType", and turn the handler's result into the answer text.
#include "common/Json.h"
#include "common/TextConv.h"
#include "control/CommandTable.h"
#include "control/KxVideoCtrl.h"

namespace {
constexpr int kNoHandler = -1;

// "MainType" and "SubType" are read as integers; a value of another kind
// (text, array, object) makes the text no command at all.
bool ReadEnvelopeInt(const Json::Value& root, const char* key, int* out) {
  *out = 0;
  if (!root.isMember(key) || root[key].isNull()) return true;
  const Json::Value& v = root[key];
  if (!JsonIsIntLike(v)) return false;
  *out = JsonToInt(v, 0);
  return true;
}
}  // namespace

BSTR CKxVideoCtrl::SendMsgToPlugin(BSTR strMsg) {
  std::string utf8 = WideToUtf8(BstrText(strMsg));
  Json::Value root;
  if (!JsonParse(utf8, root)) return nullptr;

  CString answer(u"-1");
  int number = kNoHandler;
  int mainType = 0, subType = 0;
  bool isCommand = root.isObject() && ReadEnvelopeInt(root, "MainType", &mainType) &&
                   ReadEnvelopeInt(root, "SubType", &subType);
  if (isCommand) {
    Json::Value data = root.isMember("Data") ? root["Data"] : Json::Value();
    if (mainType == 91) {
      answer = CString(u"0");
    } else if (const CommandEntry* entry = FindCommand(mainType)) {
      try {
        std::visit(
            [&](auto fn) {
              using Fn = decltype(fn);
              if constexpr (std::is_same_v<Fn, CommandEntry::TextFn>) answer = (this->*fn)(subType, data);
              else if constexpr (std::is_same_v<Fn, CommandEntry::NumberFn>) number = (this->*fn)(subType, data);
              else (this->*fn)(subType, data);
            },
            entry->handler);
      } catch (const Json::Exception&) {
        // A value of a kind the handler cannot take: no answer, as for a
        // command without handler. The host goes on.
        answer = CString(u"-1");
        number = kNoHandler;
      }
    }
    if (mainType == 33 || mainType == 41 || mainType == 46) answer = CString(Utf8ToWide(std::to_string(number)));
  }
  BSTR out = answer.AllocSysString();
  if (!out) throw std::bad_alloc();
  return out;
}
