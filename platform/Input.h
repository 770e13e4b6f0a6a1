// Input: hooks and keys. Hooks are per thread and run newest first; only
// keyboard hooks (WH_KEYBOARD) are taken so far. Mouse input, capture and the
// cursor join here with the drawing work, as further hook kinds and
// injection calls beside InjectKey.
#pragma once
#include "platform/WinTypes.h"

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
// Null for a hook kind the platform does not deliver, or no procedure.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
int KeyboardHookCount();

// Test and host seam: runs the calling thread's keyboard hook chain as the
// system would for one key event. `keyData` as the hook's lParam.
LRESULT InjectKeyboardHook(int code, WPARAM virtualKey, LPARAM keyData);
// A key press or release with the key data a real keyboard gives.
void InjectKey(WPARAM virtualKey, bool release);
