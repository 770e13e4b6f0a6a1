// "MainType" 149: a small store of the page's own in the user settings file.
// A section ("field") holds "num" and the values under the keys "0", "1", ...
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Json.h"
#include "common/TextConv.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "control/UserConfig.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"

namespace {

constexpr DWORD kValueChars = 260;

// The page's texts are taken byte for byte in the ANSI code page, and read
// back the same way, which is how stored files have always held them.
std::u16string AnsiToWide(const std::string& bytes) {
  int needed = MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, nullptr, 0);
  if (needed <= 0) return {};
  std::vector<char16_t> buffer(static_cast<std::size_t>(needed) + 1, u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, buffer.data(), needed);
  return std::u16string(buffer.data());
}

// The key names of a section, as the profile lists them.
std::vector<std::u16string> SectionKeys(const std::u16string& section, const CString& file) {
  std::vector<char16_t> buffer(4096);
  for (;;) {
    DWORD n = GetPrivateProfileStringW(section.c_str(), nullptr, u"", buffer.data(), DWORD(buffer.size()), file);
    if (n + 2 < buffer.size() || buffer.size() >= (std::size_t(1) << 22)) {
      std::vector<std::u16string> keys;
      for (std::size_t i = 0; i < n && buffer[i];) {
        std::u16string key(buffer.data() + i);
        i += key.size() + 1;
        keys.push_back(std::move(key));
      }
      return keys;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The index a key stands for when it is the plain decimal form of one.
std::optional<unsigned> KeyIndex(const std::u16string& key) {
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == u'0')) return std::nullopt;
  unsigned long long value = 0;
  for (char16_t c : key) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + unsigned(c - u'0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return unsigned(value);
}

// The values under "0" to num - 1, in order, leaving out empty ones. The keys
// come from the section's own list, so a huge "num" costs nothing.
CString ReadStore(const std::u16string& section) {
  if (!UserConfigUsable()) return CString(u"[]");
  const CString file = UserConfigFile();
  UINT num = GetPrivateProfileIntW(section.c_str(), u"num", 0, file);
  std::map<unsigned, std::u16string> present;
  for (auto& key : SectionKeys(section, file))
    if (auto index = KeyIndex(key); index && *index < num) present.emplace(*index, std::move(key));

  Json::Value values(Json::arrayValue);
  for (const auto& [index, key] : present) {
    char16_t buffer[kValueChars] = {};
    DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer, kValueChars, file);
    if (n > 0) values.append(WideToAnsi(std::u16string(buffer, n)));
  }
  return CString(JsonWriteWString(values));
}

// Stores "num" and every entry; "err" when an entry is not a key and value
// text or the file refused a write (a read-only file, a text with a line
// break), "suc" otherwise.
CString WriteStore(const std::u16string& section, const Json::Value& entries) {
  const CString file = UserConfigFile();
  if (!entries.isNull() && !entries.isArray()) return CString(u"err");
  std::u16string count = Utf16FromUtf8(std::to_string(entries.size()));
  bool stored = WritePrivateProfileStringW(section.c_str(), u"num", count.c_str(), file);
  for (const Json::Value& entry : entries) {
    if (!entry.isObject() || !entry["key"].isString() || !entry["value"].isString() ||
        entry["key"].asString().empty()) {
      stored = false;
      continue;
    }
    std::u16string key = AnsiToWide(entry["key"].asString());
    std::u16string value = AnsiToWide(entry["value"].asString());
    stored = WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file) && stored;
  }
  return CString(stored ? u"suc" : u"err");
}

}  // namespace

CString OnCmdUserStore(CommandContext&, const CommandArgs& args) {
  const std::string& type = args.Text("type");
  if (type != "read" && type != "write") return NoAnswer();
  if (!args.Taken("field")) return CString(type == "read" ? u"[]" : u"err");
  std::u16string section = AnsiToWide(args.Text("field"));
  return type == "read" ? ReadStore(section) : WriteStore(section, args.Value("arrWrite"));
}
