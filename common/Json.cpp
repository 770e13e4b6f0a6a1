#include "common/Json.h"

#include <cmath>
#include <limits>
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
    builder["failIfExtra"] = false;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  out = Json::Value();
  if (text.empty()) return false;
  std::string errors;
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

bool JsonIsIntLike(const Json::Value& v) {
  return v.isNumeric() || v.isBool();
}

int JsonToInt(const Json::Value& v, int fallback) {
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isInt()) return v.asInt();
  if (v.isUInt()) return static_cast<int>(v.asUInt());
  if (v.isDouble()) {
    double d = v.asDouble();
    if (!std::isfinite(d) || d >= 2147483648.0 || d <= -2147483649.0) return fallback;
    return static_cast<int>(d);
  }
  return fallback;
}

int JsonInt(const Json::Value& obj, const char* key, int fallback) {
  if (!obj.isObject() || !obj.isMember(key)) return fallback;
  const Json::Value& v = obj[key];
  if (v.isNull()) return fallback;
  return JsonToInt(v, fallback);
}

unsigned JsonUInt(const Json::Value& obj, const char* key, unsigned fallback) {
  if (!obj.isObject() || !obj.isMember(key)) return fallback;
  const Json::Value& v = obj[key];
  if (v.isBool()) return v.asBool() ? 1u : 0u;
  if (v.isUInt()) return v.asUInt();
  if (v.isDouble()) {
    double d = v.asDouble();
    if (!std::isfinite(d) || d < 0 || d >= 4294967296.0) return fallback;
    return static_cast<unsigned>(d);
  }
  return fallback;
}

double JsonDouble(const Json::Value& obj, const char* key, double fallback) {
  if (!obj.isObject() || !obj.isMember(key)) return fallback;
  const Json::Value& v = obj[key];
  if (v.isNumeric() || v.isBool()) return v.asDouble();
  return fallback;
}

bool JsonBool(const Json::Value& obj, const char* key, bool fallback) {
  if (!obj.isObject() || !obj.isMember(key)) return fallback;
  const Json::Value& v = obj[key];
  if (v.isBool()) return v.asBool();
  if (v.isNumeric()) return v.asDouble() != 0.0;
  return fallback;
}

std::string JsonString(const Json::Value& obj, const char* key, const std::string& fallback) {
  if (!obj.isObject() || !obj.isMember(key)) return fallback;
  const Json::Value& v = obj[key];
  if (v.isString()) return v.asString();
  return fallback;
}

bool JsonHas(const Json::Value& obj, const char* key) {
  return obj.isObject() && obj.isMember(key) && !obj[key].isNull();
}
