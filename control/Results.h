// The common answer texts of commands.
#pragma once
#include <json/json.h>

#include "platform/Text.h"

// {"Code":code,"Data":data}
CString& MakeResultJson(CString& out, int code, const Json::Value& data);
// {"Code":code,"Data":"null"}: "null" is the four-letter string.
CString& MakeResultCode(CString& out, int code);
// Value forms for handlers that prefer returning.
CString ResultJson(int code, const Json::Value& data);
CString ResultCode(int code);
// The value's own text, for answers of other shapes.
CString AnswerJson(const Json::Value& value);
// {"Code":code}
CString CodeAnswer(int code);
// "-1": the answer of commands that answer nothing, and of malformed ones.
CString NoAnswer();
