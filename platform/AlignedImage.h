#pragma once

#include <cairo.h>

// An image surface whose rows start on 64-byte boundaries, cleared to zero.
// libswscale's vector code writes such rows about a fifth faster than rows
// of cairo's own 4-byte alignment, and players scale every picture straight
// into window surfaces. Returns null when the size is refused or memory is
// short. Freed with the surface, as any cairo surface.
cairo_surface_t* CreateAlignedImage(cairo_format_t format, int width, int height);
