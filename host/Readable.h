// The readable form of what kxhost prints: one short line per command with
// its answer, per event and per step result, long texts cut with their size.
// --json prints the lines of the JSON form instead (Host.cpp).
#pragma once
#include <json/json.h>

#include <string>
#include <string_view>

// `text` without the white space around it, cut to at most `room` bytes
// (never inside a UTF-8 character) and followed by "... (N bytes)" with its
// whole size when it was longer.
std::string Shortened(std::string_view text, size_t room);

// "command 3 answered {...}" for a command line and its answer (null: the
// control gave none); "failed" names the call's error code when it failed.
std::string ReadableCommand(const std::string& command, const Json::Value& answer, const std::string& failed);
// "event 0/101 {...}": the event's "MainType"/"SubType" and the rest of it,
// mostly its "Data"; a text that is no JSON object is shown as it stands.
std::string ReadableEvent(const std::string& text);
// "step {...}" for what a host step reports.
std::string ReadableStep(const Json::Value& line);
