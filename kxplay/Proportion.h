// Where a picture goes in its window: the whole window, or the largest
// centred rectangle of the picture's own proportion.
#pragma once

namespace kxplay {

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

// An empty rectangle when either size is not positive.
PictureRect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight, bool keepProportion);

}  // namespace kxplay
