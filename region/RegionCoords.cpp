/*
 * Scales coordinates by the ratio of two extents, multiplying before dividing to keep precision.
 * The POINT forms treat each axis alone, so an empty width leaves x as it was while y is still
 * scaled.
 */
#include "region/RegionCoords.h"

#include "common/MathUtil.h"

int ClientToReference(int coord, int clientExtent, int refExtent) {
  if (clientExtent == 0) return coord;
  return RoundByHundredths(static_cast<double>(refExtent) * coord / clientExtent);
}

int ReferenceToSurface(int coord, int refExtent, int surfaceExtent) {
  if (refExtent == 0) return coord;
  // The product needs 64 bits, as two large int values could overflow before the division brings
  // the result down.
  return static_cast<int>(static_cast<long long>(coord) * surfaceExtent / refExtent);
}

int ClientToSurface(int coord, int clientExtent, int surfaceExtent) {
  if (clientExtent == 0) return coord;
  return static_cast<int>(static_cast<long long>(coord) * surfaceExtent / clientExtent);
}

POINT ClientToReference(POINT p, SIZE client, SIZE ref) {
  return POINT{ClientToReference(p.x, client.cx, ref.cx), ClientToReference(p.y, client.cy, ref.cy)};
}

POINT ReferenceToSurface(POINT p, SIZE ref, SIZE surface) {
  return POINT{ReferenceToSurface(p.x, ref.cx, surface.cx), ReferenceToSurface(p.y, ref.cy, surface.cy)};
}

POINT ClientToSurface(POINT p, SIZE client, SIZE surface) {
  return POINT{ClientToSurface(p.x, client.cx, surface.cx), ClientToSurface(p.y, client.cy, surface.cy)};
}

void ClientToSurface(SIZE client, int surfaceWidth, int surfaceHeight, Point16* point) {
  // Unlike in the POINT forms, one empty side leaves both coordinates unchanged.
  if (!point || client.cx == 0 || client.cy == 0) return;
  auto scale = [](std::int16_t v, int surface, LONG extent) {
    // For example, x 100 in a client 400 wide on a surface of 800 gives 80000 / 400 = 200.
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(v * surface) / static_cast<std::uint32_t>(extent));
  };
  point->x = scale(point->x, surfaceWidth, client.cx);
  point->y = scale(point->y, surfaceHeight, client.cy);
}
