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

// A value comes back in 260 characters with its end, so a longer one could
// never be read whole: texts (section, keys, values) longer than this are
// refused rather than stored and read back cut.
constexpr std::size_t kMaxTextChars = 259;
// A store holds the page's short lists (views, layouts). Every entry is a
// line of the settings file, which each later settings write rewrites, so a
// list is held to this many entries.
constexpr Json::ArrayIndex kMaxEntries = 1024;

// The page's texts are taken byte for byte in the ANSI code page, and read
// back the same way, which is how stored files have always held them.
std::u16string AnsiToWide(const std::string& bytes) {
  int needed = MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, nullptr, 0);
  if (needed <= 0) return {};
  std::vector<char16_t> buffer(static_cast<std::size_t>(needed) + 1, u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, buffer.data(), needed);
  return std::u16string(buffer.data());
}

// A text of the page to be stored, or nullopt when it holds a NUL, where
// the stored text would end.
std::optional<std::u16string> StoredText(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return std::nullopt;
  return AnsiToWide(bytes);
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

// The values under "0" to num - 1, in order, leaving out empty ones, from
// one read of the section. The keys come from the section's own list, so a
// huge "num" costs nothing.
CString ReadStore(const std::u16string& section) {
  if (!UserConfigUsable()) return CString(u"[]");
  const ProfileSection stored(section.c_str(), UserConfigFile());
  const UINT num = stored.Int(u"num", 0);
  std::map<unsigned, std::u16string> present;
  for (const std::u16string& key : stored.Keys())
    if (auto index = KeyIndex(key); index && *index < num) present.emplace(*index, key);

  Json::Value values(Json::arrayValue);
  for (const auto& [index, key] : present) {
    std::u16string value = stored.Value(key.c_str()).value_or(u"").substr(0, kMaxTextChars);
    if (!value.empty()) values.append(WideToAnsi(value));
  }
  return CString(JsonWriteWString(values));
}

// Stores "num" and every entry with one write of the file. "err", with
// nothing written, when the list is too long or an entry is not a key and
// value text within the bounds, a text would not read back as it was sent
// (a NUL, a value with blanks at its ends or in quotes), or the file refused
// the write (a read-only file, a line break, a section holding "]"); "suc"
// otherwise.
CString WriteStore(const std::string& field, const Json::Value& entries) {
  const std::optional<std::u16string> section = StoredText(field);
  if (!section || section->size() > kMaxTextChars || (!entries.isNull() && !entries.isArray()) ||
      entries.size() > kMaxEntries)
    return CString(u"err");
  std::vector<ProfileWrite> writes;
  writes.reserve(entries.size() + 1);
  writes.push_back({*section, u"num", Utf16FromUtf8(std::to_string(entries.size()))});
  for (const Json::Value& entry : entries) {
    const Json::Value& key = JsonMember(entry, "key");
    const Json::Value& value = JsonMember(entry, "value");
    if (!key.isString() || !value.isString() || key.asString().empty()) return CString(u"err");
    const std::optional<std::u16string> keyText = StoredText(key.asString()), valueText = StoredText(value.asString());
    if (!keyText || !valueText || keyText->size() > kMaxTextChars || valueText->size() > kMaxTextChars ||
        !ProfileValueReadsBack(*valueText))
      return CString(u"err");
    writes.push_back({*section, *keyText, *valueText});
  }
  return CString(WritePrivateProfileKeys(writes, UserConfigFile()) ? u"suc" : u"err");
}

}  // namespace

CString OnCmdUserStore(CommandContext&, const CommandArgs& args) {
  const std::string& type = args.Text("type");
  if (type != "read" && type != "write") return NoAnswer();
  if (!args.Taken("field")) return CString(type == "read" ? u"[]" : u"err");
  if (type == "read") return ReadStore(AnsiToWide(args.Text("field")));
  return WriteStore(args.Text("field"), args.Value("arrWrite"));
}
