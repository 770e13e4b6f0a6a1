// Corvane's icon, small and big, compiled into the program (gtk/icon/).
#pragma once

// Makes it the icon of every window the program opens from now on (the main
// window, full screen, the dialogs): the window manager picks the size it
// draws in a title bar or task list.
void UseProgramIcon();
