// A download is named for the span it asks for ("CH01_20240301120000_121000.mp4";
// some editions write the end date too). One that a killed process left
// unfinished holds less: its recovered file is named for what it holds.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The name of `fileName` with its span's end moved to the start plus
// `seconds` (rounded to the nearest second), in the same form. nullopt when
// the name ends in no span, or the span would not get shorter.
std::optional<std::string> NameForHeldSpan(std::string_view fileName, double seconds);
