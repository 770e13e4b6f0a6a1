// "Open this folder / show this picture" requests to the desktop shell.
// Every request is recorded; a host may also hand requests on (the desktop's
// handlers, desktop/DesktopOpen.h).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr int SW_SHOWNORMAL = 1;

struct ShellRequest {
  HWND owner = nullptr;
  std::u16string verb;
  std::u16string file;                     // a program, a document or a folder
  std::vector<std::u16string> parameters;  // one entry per argument, never re-split
  std::u16string directory;
  int show = SW_SHOWNORMAL;
};

// Records the request and passes it to the handler, if any. Returns a value
// above 32 on success, as the Windows call does; 2 (file not found) when the
// handler refused it.
HINSTANCE ShellExecuteW(HWND owner, const char16_t* verb, const char16_t* file,
                        const std::vector<std::u16string>& parameters, const char16_t* directory, int show);
inline bool ShellExecuteSucceeded(HINSTANCE result) { return reinterpret_cast<std::uintptr_t>(result) > 32; }

// The handler requests go to besides the record (null: record only);
// returns the handler it replaces.
using ShellHandler = std::function<bool(const ShellRequest&)>;
ShellHandler SetShellHandler(ShellHandler handler);
// The most recent requests (up to 256), oldest first.
std::vector<ShellRequest> ShellRequests();
void ClearShellRequests();

// Whether the request asks the system picture viewer to show a picture;
// any other asks to open the file (a folder) itself.
bool IsPictureRequest(const ShellRequest& request);
// What a desktop would open for the request, in host form: the picture of a
// request to the system picture viewer, otherwise the file itself. nullopt
// unless that is a whole path on a mapped drive (C:\...): no page text
// names a host path or an option.
std::optional<std::string> ShellTarget(const ShellRequest& request);
