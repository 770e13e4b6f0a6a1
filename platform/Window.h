// Windows, message queues with timers, input, and window objects: the one
// include for code that works with windows.
#pragma once
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/DefWindowProc.h"
#include "platform/Input.h"
#include "platform/MessageMap.h"
#include "platform/MessageQueue.h"
#include "platform/Mouse.h"
#include "platform/Paint.h"
#include "platform/WindowPos.h"
#include "platform/WindowTree.h"
#include "platform/Wnd.h"
