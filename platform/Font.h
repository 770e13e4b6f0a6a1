// Fonts for drawing text: a LOGFONTW is drawn with a DejaVu face (the
// fonts-dejavu-core package). The faces that Windows programs ask for map
// by kind: fixed-pitch faces ("Courier New", "Consolas", ...) to "DejaVu Sans
// Mono", serif faces ("Times New Roman", ...) to "DejaVu Serif", and every
// other face, known or not, to "DejaVu Sans", so text measures the same on
// every machine whatever else is installed.
#pragma once
#include <string>

#include "platform/Gdi.h"

typedef struct _cairo_scaled_font cairo_scaled_font_t;

// The face a font record is drawn with.
std::string ResolveFontFamily(const LOGFONTW& font);
// The font at its pixel size, cached for the process (never null; cairo's
// error font if DejaVu is missing, which draws nothing).
cairo_scaled_font_t* ScaledFontFor(const LOGFONTW& font);
