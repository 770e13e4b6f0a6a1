// The table of "MainType" values: which handler serves each command and how
// its result becomes the answer text.
#pragma once
#include <json/json.h>

#include <variant>

#include "platform/Text.h"

class CKxVideoCtrl;

struct CommandEntry {
  using TextFn = CString (CKxVideoCtrl::*)(int, const Json::Value&);
  using NumberFn = int (CKxVideoCtrl::*)(int, const Json::Value&);  // answered in decimal
  using NoAnswerFn = void (CKxVideoCtrl::*)(int, const Json::Value&);  // answered "-1"
  int mainType;
  std::variant<TextFn, NumberFn, NoAnswerFn> handler;
};

// The entry for `mainType`, or null when it has no handler.
const CommandEntry* FindCommand(int mainType);
