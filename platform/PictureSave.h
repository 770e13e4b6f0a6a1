// Bitmaps saved as JPEG (libjpeg-turbo) and as 24-bit BMP, beside PNG
// (platform/Picture.h). Paths are host paths; the alpha channel is dropped.
#pragma once
#include <string>

#include "platform/Gdi.h"

BOOL SaveBitmapJpeg(HBITMAP bitmap, const std::string& path, int quality = 90);
BOOL SaveBitmapBmp(HBITMAP bitmap, const std::string& path);
