// Names that compare without case: settings sections and keys, and the
// names of files and folders on the drives. Both follow one table, so a
// name the settings file holds once is one name on the drives too.
#pragma once
#include <string>
#include <string_view>

// The lower-case form of one letter of ASCII, Latin-1, Latin Extended-A,
// Greek (final sigma is sigma) and Cyrillic; any other character stands
// for itself.
char32_t FoldCase(char32_t c);

// `utf8` as folded characters; bytes that are no UTF-8 stay bytes, apart
// from every character, so two names that differ in them never compare
// equal.
std::u32string FoldedName(std::string_view utf8);
