#include "common/TextConv.h"

#include "common/Json.h"

std::u16string Utf8ToWide(const std::string& utf8) {
  return Utf16FromUtf8(UpToNul(std::string_view(utf8)));
}

std::string WideToUtf8(const std::u16string& wide) {
  return Utf8FromUtf16(UpToNul(std::u16string_view(wide)));
}

std::u16string JsonAsWString(const Json::Value& value) {
  if (!value.isString() && !value.isNumeric() && !value.isBool() && !value.isNull()) return {};
  return Utf8ToWide(value.asString());
}

std::u16string JsonWriteWString(const Json::Value& value) {
  return Utf8ToWide(JsonWrite(value));
}
