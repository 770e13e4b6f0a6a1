/*
 * Saves a decoded picture at its own size as BMP, PNG or JPEG. The image is written beside its
 * target under a ".part" name and renamed once whole, so a failed save leaves no partial image
 * under the final name.
 */
#include "kxplay/Snapshot.h"

#include <cctype>
#include <cstdio>

#include "kxplay/Scaler.h"
#include "platform/Bitmap.h"
#include "platform/Picture.h"
#include "platform/PictureSave.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace kxplay {
namespace {

// Only the path is lowered, so `ext` must be given in lower case; ".BMP" then matches ".bmp".
bool EndsWith(const std::string& path, const char* ext) {
  const std::string e(ext);
  if (path.size() < e.size()) return false;
  for (size_t i = 0; i < e.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - e.size() + i])) != e[i]) return false;
  return true;
}

}  // namespace

bool SavePicture(const AVFrame& picture, const std::string& hostPath) {
  const int w = picture.width, h = picture.height;
  HBITMAP bitmap = CreateBitmap32(w, h);
  if (!bitmap) return false;
  bool ok;
  {
    BitmapPixels px(bitmap);
    Scaler scaler;
    ok = scaler.Draw(picture, FitPicture(w, h, w, h, false), PixelRows{px.Data(), px.Stride(), w, h});
  }
  const std::string part = hostPath + ".part";
  if (ok) {
    // The ending is taken from the final path, since `part` always ends in ".part". Any other
    // ending means JPEG.
    if (EndsWith(hostPath, ".bmp")) ok = SaveBitmapBmp(bitmap, part);
    else if (EndsWith(hostPath, ".png")) ok = SaveBitmapPng(bitmap, part);
    else ok = SaveBitmapJpeg(bitmap, part);
  }
  DeleteObject(bitmap);
  ok = ok && std::rename(part.c_str(), hostPath.c_str()) == 0;
  if (!ok) std::remove(part.c_str());
  return ok;
}

}  // namespace kxplay
