// The skim target's built commands (SkimTarget.cpp): texts made from the
// input's bytes about the edges the skim reads by, which byte mutations
// seldom reach: the rows that bound a list, lists just under and over their
// bound in "Data" and in its members (one named ""), keys twice, escapes and
// surrogates in texts, numbers about the double's range, nesting about the
// skim's depth, and envelopes and spacing of other forms.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string SkimText(const std::uint8_t* data, std::size_t size);
