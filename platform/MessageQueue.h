// Per-thread message queues and timers.
//
// A window's messages wait in the queue of the thread that created it until
// that thread pumps: hosts run RunMessageLoop(), tests pump explicitly with
// PumpMessages() and PumpUntil(). Posted messages come first, in the order
// each thread posted them; a timer message is made when the queue has no
// posted message waiting and a timer of the thread is due (the earliest
// first), and a timer that fell due several times since is delivered once.
// Timers go by the process clock (platform/Clock.h): with a TestClock they
// fire only as the test moves it.
#pragma once
#include <chrono>
#include <functional>

#include "platform/WinTypes.h"

class TestClock;

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the window procedure directly on the window's own thread; from another
// thread it waits until the owner thread has pumped the message.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// As on Windows, an interval below 10 ms is 10 ms, so a timer can never keep
// its thread's queue busy by itself. Setting an id again restarts it.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void* unused = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Test seam: whether a timer is set, and making it due now. The WM_TIMER
// comes through the queue at the next pump, never on the caller's stack.
bool HasTimer(HWND hwnd, UINT_PTR id);
bool FireTimerNow(HWND hwnd, UINT_PTR id);

DWORD GetCurrentThreadId();

// Message pumping on the calling thread.
int PumpMessages();  // delivers what is waiting and the timers that are due
// Pumps until `done` holds or `timeout` (real time: it bounds the wait for
// other threads) has passed. Checks `done` after each round and at least
// every few milliseconds, so it may watch state that other threads change
// without posting, or a test clock that another thread moves.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
int RunMessageLoop();  // until PostQuitMessage; returns its code

// A host's own loop in place of RunMessageLoop (as a player library tells its
// host's loop when to come, rather than being polled): a descriptor that
// polls readable when the calling thread's queue has work: a message posted
// or sent to one of its windows, a paint, a quit, a timer set or falling due,
// or the first change to a window's pixels since TakeDisplayDamage. The host
// then calls PumpMessages, which clears it; -1 when it cannot be made. It
// lives as long as the thread's queue; the host must not close it.
int MessageQueueWakeupFd();
// Whether the pixels of any window of the calling thread changed (on any
// thread) since the last call: the display's cue to look for what changed
// (WindowChangeCount per window).
bool TakeDisplayDamage();

// Test seam: moves `clock` forward by `by`, stopping at each due time of the
// calling thread's timers on the way and pumping there, so a 100 ms timer
// fires ten times in a second and each handler sees Now() at its own due
// time. Pumps once more at the end; returns the messages delivered.
int AdvanceClockAndPump(TestClock& clock, std::chrono::milliseconds by);
