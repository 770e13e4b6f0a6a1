#include "common/TextConv.h"

#include <vector>

#include "common/Json.h"
#include "platform/CodePage.h"

namespace {

// Asking for the size of the whole text with its terminator and building the
// result up to the first NUL is what drops anything after an embedded NUL.
std::u16string ToWide(UINT page, const std::string& text) {
  int needed = MultiByteToWideChar(page, 0, text.c_str(), -1, nullptr, 0);
  if (needed <= 0) return {};
  std::vector<char16_t> buffer(static_cast<std::size_t>(needed) + 1, u'\0');
  MultiByteToWideChar(page, 0, text.c_str(), -1, buffer.data(), needed);
  return std::u16string(buffer.data());
}

std::string ToBytes(UINT page, const std::u16string& text) {
  int needed = WideCharToMultiByte(page, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(needed) + 1, '\0');
  WideCharToMultiByte(page, 0, text.c_str(), -1, buffer.data(), needed, nullptr, nullptr);
  return std::string(buffer.data());
}

}  // namespace

std::u16string Utf8ToWide(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }

std::string WideToUtf8(const std::u16string& wide) { return ToBytes(CP_UTF8, wide); }

std::string WideToAnsi(const std::u16string& wide) { return ToBytes(CP_ACP, wide); }

std::string Utf8ToAnsi(const std::string& utf8) { return WideToAnsi(Utf8ToWide(utf8)); }

std::u16string JsonAsWString(const Json::Value& value) {
  return Utf8ToWide(JsonAsTextForm(value).value_or(std::string()));
}

std::u16string JsonWriteWString(const Json::Value& value) { return Utf8ToWide(JsonWrite(value)); }
