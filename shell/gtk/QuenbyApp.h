// The desktop program: one window, run until it is closed.
#pragma once

class CQuenbyApp {
 public:
  // Runs the whole program; returns FALSE, as there is no application loop
  // after the window has closed.
  int InitInstance(int argc, char** argv);
};
