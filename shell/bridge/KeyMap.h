// The keys of the desktop as the control knows them: virtual-key codes.
#pragma once
#include <gdk/gdk.h>

// 0 for a key the control has no code for.
int VirtualKeyOf(guint keyval);
