// The video panes that library callbacks may reach. A pane's callbacks
// (preview and recorded-stream data, stream status, the player's messages)
// carry its route, never its address: a route that was closed reaches nobody,
// and closing waits for a callback running on it. One table for every pane
// of the process.
#pragma once
#include "common/Routes.h"

class CBasicVideoDlg;

Routes<CBasicVideoDlg>& PaneRoutes();

inline void* RouteContext(std::uintptr_t route) { return reinterpret_cast<void*>(route); }
inline std::uintptr_t RouteOfContext(void* context) { return reinterpret_cast<std::uintptr_t>(context); }
