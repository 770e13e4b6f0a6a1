// A strict JSON check that builds no value: kxhost uses it to print an
// event's own text as the line's "data" without parsing it first (the value
// is parsed when a wait or let asks for it).
#pragma once
#include <string_view>

// Whether `text` is one JSON value (RFC 8259; nesting at most 512 deep),
// with white space around it. A text this refuses may still be taken by the
// lenient parser (comments): callers parse it then.
bool IsStrictJson(std::string_view text);
