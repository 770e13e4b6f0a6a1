// What a window test reads of a page's input, written by the web process
// itself. Off unless CORVANE_TEST_STATE names Corvane's state file (see
// shell/gtk/ShellTestHook.h); then each main frame's document, from a script
// world of its own out of the page's scripts' reach, rewrites FILE.page
// whenever it has handled a click, a key or a change of focus that the
// person's input made (not the page's own scripts: events they dispatch
// are not counted), and every 200 ms:
//   seq=N       the document's writes so far (a wait for a fresh one)
//   clicks=N    the person's mouse clicks the document has handled
//   field=ID=V  its field that takes keys now, id and the value the
//               person's last input there left; empty while the page has
//               not the keyboard
//   look_ID=D   for each id a line of FILE.looks names, what a person sees
//               of that element: "shown" or "hidden", "enabled" or
//               "disabled" (form controls), "bold" or "plain", its font
//               size, "value V of M" (progress bars), then its words if any:
//               "shown, disabled, plain, 13px: Cancel every download";
//               "none" where the document has no such element
// A test that types waits here for its click to have reached the field: a
// web view may hand keys on ahead of a click it is still handling. A test
// that checks how the page shows a state reads its looks here rather than
// comparing pixels of drawn text, which anti-aliasing can change by a level
// between two paints of the same words.
#pragma once
#include <webkit2/webkit-web-extension.h>

void WatchPageInputForTests(WebKitFrame* frame);
