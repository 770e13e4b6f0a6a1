#include "host/Readable.h"

#include <cstdio>

#include "common/Json.h"

namespace {

// Room for the text of one line, so that the whole line stays about a
// terminal's width.
constexpr size_t kRoom = 90;

std::string SizeText(size_t bytes) {
  char buf[32];
  if (bytes < 10 * 1024) std::snprintf(buf, sizeof buf, "%zu bytes", bytes);
  else std::snprintf(buf, sizeof buf, "%.0f KB", static_cast<double>(bytes) / 1024);
  return buf;
}

std::string CompactJson(const Json::Value& v) {
  std::string text = JsonWrite(v);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// "3" or "3/0" from a command's or event's numbers; empty when it has none.
std::string NumbersLabel(const Json::Value& v) {
  if (!v.isObject()) return {};
  auto number = [&](const char* key) {
    const Json::Value& n = v[key];
    return n.isNumeric() ? std::to_string(n.asInt64()) : n.isNull() ? std::string() : CompactJson(n);
  };
  std::string label = number("MainType");
  if (v.isMember("SubType")) label += (label.empty() ? "SubType " : "/") + number("SubType");
  return label;
}

}  // namespace

std::string Shortened(std::string_view text, size_t room) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  if (text.size() <= room) return std::string(text);
  size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
  return std::string(text.substr(0, cut)) + "... (" + SizeText(text.size()) + ")";
}

std::string ReadableCommand(const std::string& command, const Json::Value& answer, const std::string& failed) {
  Json::Value v;
  JsonParse(command, v);
  std::string line = "command " + NumbersLabel(v);
  if (!failed.empty()) return line + " failed (" + failed + ")";
  if (answer.isNull()) return line + " answered nothing: the command is no JSON the control reads";
  return line + " answered " + Shortened(answer.asString(), kRoom);
}

std::string ReadableEvent(const std::string& text) {
  Json::Value v;
  if (!JsonParse(text, v) || !v.isObject()) return "event " + Shortened(text, kRoom);
  const std::string label = NumbersLabel(v);
  v.removeMember("MainType");
  v.removeMember("SubType");
  // Most events carry only "Data": show it alone; the mouse-PTZ event's
  // "Type" and "Flag" stay in their object.
  const Json::Value& rest = v.size() == 1 && v.isMember("Data") ? v["Data"] : v;
  return "event " + label + (rest.empty() ? "" : " " + Shortened(CompactJson(rest), kRoom));
}

std::string ReadableStep(const Json::Value& line) { return "step " + Shortened(CompactJson(line), kRoom); }
