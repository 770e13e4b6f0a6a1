// The one JSON writer of the system and the typed readers that never throw.
#pragma once
#include <json/json.h>
#include <cstddef>
#include <cstdint>
#include <string>

// Compact text, object members in key byte order, UTF-8 passed through
// unescaped, one line feed at the end. Every JSON text the system writes
// comes from here.
std::string JsonWrite(const Json::Value& value);
// The same text JsonWrite gives for an array of the bytes as signed 8-bit
// numbers ("[1,-1]\n"), made directly: files travel to the page this way, and
// a JSON value per byte costs seconds for a file of a few megabytes.
std::string JsonWriteSignedBytes(const std::uint8_t* data, std::size_t size);

// The lenient reader: comments allowed, any value accepted as the root.
// Returns false (and leaves `out` null) when the text is not JSON.
bool JsonParse(const std::string& text, Json::Value& out);

// Typed readers of one member. A missing member, a null, or a value of a
// kind the conversion cannot take gives `fallback`; numbers follow the
// library's rules (a real is cut toward zero, a boolean is 0 or 1).
bool JsonIsIntLike(const Json::Value& v);
int JsonInt(const Json::Value& obj, const char* key, int fallback = 0);
unsigned JsonUInt(const Json::Value& obj, const char* key, unsigned fallback = 0);
double JsonDouble(const Json::Value& obj, const char* key, double fallback = 0.0);
bool JsonBool(const Json::Value& obj, const char* key, bool fallback = false);
std::string JsonString(const Json::Value& obj, const char* key, const std::string& fallback = {});
// The same for a value itself rather than a member.
int JsonToInt(const Json::Value& v, int fallback = 0);
// Whether `obj` is an object that has `key` with a non-null value.
bool JsonHas(const Json::Value& obj, const char* key);
