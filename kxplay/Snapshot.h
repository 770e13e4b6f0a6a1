// A decoded picture saved at its own size, in the format the path's
// extension names: ".bmp" BMP, ".png" PNG, anything else JPEG. Written as
// path + ".part" and renamed once whole.
#pragma once
#include <string>

struct AVFrame;

namespace kxplay {

bool SavePicture(const AVFrame& picture, const std::string& hostPath);

}  // namespace kxplay
