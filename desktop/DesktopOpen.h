// "Show this picture / open this folder" handed to the person's own tools:
// the desktop's default handler for the file's type (GIO, as the desktop's
// settings name it), started with the file as one argument, never through
// a shell command line. Only what the request names is handed on: a
// picture only when the file holds one, a folder only when it is one, and
// only on the drives (platform/Shell.h, ShellTarget).
#pragma once
#include <optional>
#include <string>

#include "platform/Shell.h"

// The host path the desktop may be handed for the request: a picture
// request's file when its content is a picture of a plain-pixel type (PNG,
// JPEG, GIF, BMP, WebP, TIFF) and its name says so too (a handler may go by
// either), a folder request's folder; else nullopt, a path that cannot be
// shown.
std::optional<std::string> ShowableTarget(const ShellRequest& request);

// A shell handler (SetShellHandler): false when the request names nothing
// that can be shown, no handler is set for its type, or it cannot be started.
bool OpenWithDesktop(const ShellRequest& request);

// The same handed to xdg-open (one argument), not waited for.
bool OpenWithXdg(const ShellRequest& request);
