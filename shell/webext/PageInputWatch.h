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
// A test that types waits here for its click to have reached the field: a
// web view may hand keys on ahead of a click it is still handling.
#pragma once
#include <webkit2/webkit-web-extension.h>

void WatchPageInputForTests(WebKitFrame* frame);
