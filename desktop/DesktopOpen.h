// "Show this picture / open this folder" handed to the person's own tools:
// the desktop's default handler for the file's type (GIO, as the desktop's
// settings name it), started with the file as one argument, never through
// a shell command line. Only paths on the drives (platform/Shell.h,
// ShellTarget).
#pragma once
#include "platform/Shell.h"

// A shell handler (SetShellHandler): false when the request names nothing
// on a drive, no handler is set for its type, or it cannot be started.
bool OpenWithDesktop(const ShellRequest& request);
