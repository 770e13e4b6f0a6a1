// The three coordinate spaces of the editors: the editor's client area (the
// mouse), the reference picture (what editors store and the page sees) and
// the surface the draw callback gets. Pure functions; an empty extent on
// the dividing side leaves the coordinate as it was.
#pragma once
#include "platform/Gdi.h"
#include "region/RegionRecords.h"

// reference x client / clientExtent in floating point, RoundByHundredths.
int ClientToReference(int coord, int clientExtent, int refExtent);
// coord x surface / reference, integers, truncating.
int ReferenceToSurface(int coord, int refExtent, int surfaceExtent);
// coord x surface / client, integers, truncating.
int ClientToSurface(int coord, int clientExtent, int surfaceExtent);

POINT ClientToReference(POINT p, SIZE client, SIZE ref);
POINT ReferenceToSurface(POINT p, SIZE ref, SIZE surface);
POINT ClientToSurface(POINT p, SIZE client, SIZE surface);

// The rule editors' form: a 16-bit point whose product with the surface
// size is divided as an unsigned 32-bit number; unchanged for an empty
// client area.
void ClientToSurface(SIZE client, int surfaceWidth, int surfaceHeight, Point16* point);
