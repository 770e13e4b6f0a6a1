/*
 * Turns the page's JSON rights masks into fixed sets of eight words, and wraps a region value in
 * the answer text, converted from UTF-8 to wide characters.
 */
#include "region/RegionRead.h"

#include "common/Json.h"
#include "common/TextConv.h"

namespace {
std::array<std::uint32_t, 8> ReadRightsWords(const Json::Value& words) {
  std::array<std::uint32_t, 8> out{};
  if (!words.isArray()) return out;
  // An array shorter than eight leaves the remaining words 0, and elements past the eighth are
  // ignored.
  for (Json::ArrayIndex i = 0; i < out.size() && i < words.size(); ++i)
    out[i] = JsonAsUInt32Floor(words[i]).value_or(static_cast<std::uint32_t>(JsonAsInt32Bits(words[i]).value_or(0)));
  return out;
}
}  // namespace

std::optional<PreviewRights> ReadPreviewRights(const Json::Value& covert, const Json::Value& right) {
  if (covert.isNull() || right.isNull()) return std::nullopt;
  return PreviewRights{ReadRightsWords(covert), ReadRightsWords(right)};
}

CString RegionsAnswer(const Json::Value& value) {
  Json::Value answer;
  answer["Code"] = 0;
  answer["Data"] = value;
  return CString(Utf8ToWide(JsonWrite(answer)));
}
