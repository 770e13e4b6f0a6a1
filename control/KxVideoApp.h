// The control library's module object: start-up and shutdown of the library
// and of the two device libraries it is bound to.
#pragma once
#include "platform/WinTypes.h"

class CKxVideoApp {
 public:
  // TRUE when the library is ready; FALSE when a device library failed to start.
  BOOL InitInstance();
  int ExitInstance();
};

extern CKxVideoApp theApp;

// Whether start-up has completed in this process (the library is attached).
bool KxVideoModuleReady();
