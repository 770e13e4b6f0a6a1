// The whole screen as it shows: every visible top-level window composed
// where it lies, in z-order (topmost ones last), over a dark blue desktop
// (0x203040).
#pragma once
#include <string>

#include "platform/WinTypes.h"

// A PNG of the screen's size (GetSystemMetrics).
BOOL SaveScreenPng(const std::string& path);
