// The host steps that see and touch the control's picture, and the page's
// own context menu.
//   {"host":"mouse","action":"move|down|up|click|dblclick|wheel","x":..,"y":..,
//    "button":"left|right|middle","delta":120}   in the control's client coordinates
//   {"host":"screenshot","path":"out.png"}      the composed control, menus on top
//                      ,"screen":true           the whole screen, top-level windows in z-order
//                      ,"frames":2              after what "drawn" waits for
//   {"host":"drawn","frames":2,"timeout":ms}    waits until players drew that many more pictures
//                                               on each visible window of the control they draw on
//                 ,"windows":4                  and on that many windows at least
//                 ,"screen":true                on each visible top-level window instead (a view
//                                               in full screen lies outside the control)
//   {"host":"played","frames":25,"windows":4,"timeout":ms}
//                                               waits until the pictures of the control, in it and in
//                                               its view in full screen, lie that many frames later
//                                               in their streams (host/StepsPlayed.cpp)
//                 ,"from":{"Year":..,"Second":..}   than that time instead
//   {"host":"pixels","path":"out.png","rect":[x,y,w,h],...}
//                                               checks what a rectangle of a screenshot shows
//                                               (host/StepsPixels.cpp); fails when it does not
//   {"host":"menu","choose":id or "text"}       picks in the open menu, or in the next one
#pragma once
#include <json/json.h>

#include <vector>

#include "host/StepMembers.h"
#include "platform/WinTypes.h"

struct Host;

bool MouseStep(Host& host, const StepLine& step);
bool ScreenshotStep(Host& host, const StepLine& step);
bool DrawnStep(Host& host, const StepLine& step);
bool PlayedStep(Host& host, const StepLine& step);
bool PixelsStep(Host& host, const StepLine& step);
bool MenuStep(Host& host, const StepLine& step);
// {"host":"pointer"}: prints {"pointer":{"x","y","cursor","clip":[l,t,r,b]}},
// the cursor's screen position, its stock or resource id and its clip.
bool PointerStep(Host& host, const StepLine& step);

// Every visible window a picture step looks at: the control's, or with
// `screen` those of every top-level window, as a person sees them (a view
// in full screen is a top-level window of its own, outside the control).
std::vector<HWND> ShownWindows(Host& host, bool screen);
// The visible windows of the current control alone, as a person sees them:
// those in the control, and those of a view of it in full screen (a
// top-level window once in its tree), none of another control's.
std::vector<HWND> ControlShownWindows(Host& host);

// Decides the popup menus the control opens: the "menu" step's choice, else
// the script lines that follow run while it is open (a click may pick), else
// with --show the person at the window; at the end of all that, dismissed.
void InstallMenuChooser(Host& host);
// False, saying so, when the last "menu" step's choice is still waiting
// for a menu: the script has ended and no menu took it.
bool MenuChoiceTaken(const Host& host);

// The page's window procedure: a right click the control leaves to its
// parent opens the page's own context menu, as a browser's does.
LRESULT PageWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
