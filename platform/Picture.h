// Pictures: JPEG (libjpeg-turbo), PNG and BMP (uncompressed 24- and 32-bit,
// and 8-bit with a palette) loaded into bitmaps (platform/Bitmap.h), and
// bitmaps saved as PNG. The kind is told by the data's first bytes, not by
// a file name. Damaged or unknown data loads as null, never half a picture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Gdi.h"

HBITMAP LoadPictureData(const std::uint8_t* data, std::size_t size);
HBITMAP LoadPictureFile(const std::string& path);
BOOL SaveBitmapPng(HBITMAP bitmap, const std::string& path);

constexpr int RT_BITMAP = 2;
// A bitmap resource of a library (platform/Resource.h): the resource's
// bytes are a whole picture file (BMP, PNG or JPEG). Null when missing.
HBITMAP LoadBitmapW(HINSTANCE module, int id);
