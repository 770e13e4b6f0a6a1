// The keys and mouse buttons of the desktop as the control knows them:
// virtual-key codes and the platform's buttons.
#pragma once
#include <gdk/gdk.h>

#include "platform/Mouse.h"

// 0 for a key the control has no code for.
int VirtualKeyOf(guint keyval);
// False for a button the control has no use for.
bool MouseButtonOf(guint button, MouseButton* out);
