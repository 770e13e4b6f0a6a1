// The one JSON writer of the system and its lenient parser.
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

// The readers of values live in common/JsonRead.h; they come with this
// header because most users of the one writer read values too.
#include "common/JsonRead.h"
