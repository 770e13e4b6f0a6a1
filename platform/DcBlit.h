// Copying pixels between device contexts. Only SRCCOPY is drawn; the
// source's alpha is kept (a picture with transparent parts blends over the
// target). StretchBlt scales by nearest pixel (COLORONCOLOR) or smoothly
// (HALFTONE, set with SetStretchBltMode).
#pragma once
#include "platform/Gdi.h"

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop);
