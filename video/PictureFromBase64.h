// A still picture sent by the page as base64 text of a picture file.
#pragma once
#include <cstddef>

#include "platform/Gdi.h"

// The picture of the first `length` characters of `text`, or null when
// they are empty, are not base64 or do not decode as a picture. The
// buffer is the size the decoder returns, however long the text.
HBITMAP LoadPictureFromBase64(std::size_t length, const char* text);
