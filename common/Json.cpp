/*
 * Converts between JSON values and text with one writer and one reader per thread, each built on
 * its first use there and then kept. Byte arrays skip both the value tree and the writer.
 */
#include "common/Json.h"

#include <memory>
#include <sstream>

std::string JsonWrite(const Json::Value& value) {
  // The library's writer keeps per-call state in itself: one per thread.
  thread_local const std::unique_ptr<Json::StreamWriter> writer = [] {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    builder["commentStyle"] = "None";
    return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
  }();
  std::ostringstream out;
  writer->write(value, &out);
  out << '\n';
  return out.str();
}

std::string JsonWriteSignedBytes(const std::uint8_t* data, std::size_t size) {
  std::string text;
  text.reserve(size * 4 + 3);
  text += '[';
  for (std::size_t i = 0; i < size; ++i) {
    if (i) text += ',';
    // Widened to int before the sign is dropped, as 128 does not fit a signed byte: 0x80 becomes
    // -128, then '-', '1', '2', '8'.
    int v = static_cast<std::int8_t>(data[i]);
    if (v < 0) {
      text += '-';
      v = -v;
    }
    if (v >= 100) text += static_cast<char>('0' + v / 100);
    if (v >= 10) text += static_cast<char>('0' + v / 10 % 10);
    text += static_cast<char>('0' + v % 10);
  }
  text += "]\n";
  return text;
}

bool JsonParse(const std::string& text, Json::Value& out) {
  thread_local const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    builder["strictRoot"] = false;
    // Text after the first complete value is ignored, not refused.
    builder["failIfExtra"] = false;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  out = Json::Value();
  if (text.empty()) return false;
  std::string errors;
  // The library throws on nesting beyond its limit; that counts as a failed parse, and a
  // half-built tree is dropped.
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &out, &errors)) {
      out = Json::Value();
      return false;
    }
  } catch (const std::exception&) {
    out = Json::Value();
    return false;
  }
  return true;
}
