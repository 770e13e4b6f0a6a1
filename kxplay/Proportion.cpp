#include "kxplay/Proportion.h"

#include <cstdint>

namespace kxplay {

PictureRect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight, bool keepProportion) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  if (!keepProportion) return {0, 0, areaWidth, areaHeight};
  // Full width when the picture is the wider of the two, else full height;
  // compared in 64 bits so large sizes cannot overflow.
  const int64_t pw = pictureWidth, ph = pictureHeight, aw = areaWidth, ah = areaHeight;
  PictureRect r;
  if (pw * ah >= aw * ph) {
    r.width = areaWidth;
    r.height = static_cast<int>((aw * ph + pw / 2) / pw);
  } else {
    r.height = areaHeight;
    r.width = static_cast<int>((ah * pw + ph / 2) / ph);
  }
  if (r.width < 1) r.width = 1;
  if (r.height < 1) r.height = 1;
  r.x = (areaWidth - r.width) / 2;
  r.y = (areaHeight - r.height) / 2;
  return r;
}

}  // namespace kxplay
