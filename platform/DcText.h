// Text on a device context in its selected font (platform/Font.h), text
// colour and background: with OPAQUE the text's cell is filled with the
// background colour first. Positions are the top left of the text cell.
#pragma once
#include <string>

#include "platform/Gdi.h"

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
// Width of the text's advance and height of the font's cell, in pixels.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Draws in `rect` by the DT_* flags: horizontal alignment, DT_SINGLELINE
// with DT_VCENTER or DT_BOTTOM, DT_WORDBREAK (with DT_EDITCONTROL a word
// wider than the line breaks between characters), DT_END_ELLIPSIS, DT_NOCLIP,
// DT_NOPREFIX ('&' marks are dropped otherwise, "&&" is one '&'), and
// DT_CALCRECT, which only measures: the rectangle's right and bottom are
// set to hold the text. A length of -1 means up to the NUL. Returns the
// text's height, 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);
// The text without its '&' marks, as DrawTextW and menus show it.
std::u16string StripPrefixes(const std::u16string& text);
