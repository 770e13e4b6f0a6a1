/*
 * Writes answers as JSON and widens the UTF-8 text into a CString; the Result forms all end in
 * MakeResultJson.
 */
#include "control/Results.h"

#include "common/Json.h"
#include "common/TextConv.h"

CString& MakeResultJson(CString& out, int code, const Json::Value& data) {
  Json::Value result;
  result["Code"] = code;
  result["Data"] = data;
  out = CString(Utf8ToWide(JsonWrite(result)));
  return out;
}

// Code 0 gives {"Code":0,"Data":"null"} and the line break that JsonWrite ends with.
CString& MakeResultCode(CString& out, int code) { return MakeResultJson(out, code, Json::Value("null")); }

CString ResultJson(int code, const Json::Value& data) {
  CString out;
  // The return type is a value, so the text is copied out before the local dies.
  return MakeResultJson(out, code, data);
}

CString ResultCode(int code) {
  CString out;
  return MakeResultCode(out, code);
}

CString AnswerJson(const Json::Value& value) { return CString(Utf8ToWide(JsonWrite(value))); }

CString CodeAnswer(int code) {
  Json::Value answer(Json::objectValue);
  answer["Code"] = code;
  return AnswerJson(answer);
}

CString NoAnswer() { return CString(u"-1"); }
