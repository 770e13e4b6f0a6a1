// The pictures of the owner-drawn menu, built as BMP files and served as the
// library's bitmap resources: the strip at the left of every item, and the
// check mark on the item background and on the highlight.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

constexpr int IDB_MENU_ITEM = 219;
constexpr int IDB_MENU_CHECK = 220;
constexpr int IDB_MENU_CHECK_HOT = 221;

// The BMP bytes of a menu picture; null for another id.
const std::vector<std::uint8_t>* MenuPictureResource(int id);

// A 24-bit bottom-up BMP file of `pixel(x, y)` (0xRRGGBB), for the
// library's built-in pictures.
std::vector<std::uint8_t> BmpFile(int w, int h, const std::function<std::uint32_t(int, int)>& pixel);
