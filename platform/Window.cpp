/*
 * Keeps a table of windows and gives each thread a queue of messages and timers. A window belongs
 * to the queue of the thread that created it; posts and cross-thread sends go into that queue, and
 * the pump functions take them out and call the window's procedure there. Same-thread sends,
 * creation, destruction, moving and showing call the procedure directly. Keyboard hooks form a
 * separate list, walked newest first for the calling thread. CWnd ties an object to one window by
 * routing its procedure to WindowProc.
 */
#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace {

struct ThreadQueue;

// Shared between the table, queued messages and running calls, so a record can outlive its handle;
// destroyed tells such holders that the window is gone.
struct WindowRec {
  HWND handle = nullptr;
  HWND parent = nullptr;
  std::vector<HWND> children;
  // Relative to the parent's top left corner, or to the screen for a window without a parent.
  RECT rect{};
  bool visible = true;
  bool destroyed = false;
  std::u16string text;
  std::string className;
  WindowProcFn proc;
  DiscardFn discard;
  std::shared_ptr<ThreadQueue> queue;
};

struct Msg {
  std::shared_ptr<WindowRec> window;  // null for thread messages (WM_QUIT)
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::promise<LRESULT>* reply = nullptr;  // set for a cross-thread send
};

// Names its window by handle and not by record, so a timer keeps no window alive; TakeOne resolves
// the handle when the timer falls due.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  std::chrono::milliseconds interval;
  std::chrono::steady_clock::time_point due;
};

// mu guards the messages, timers and quit state, which other threads reach through a window's
// record.
struct ThreadQueue {
  DWORD threadId = 0;
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Msg> messages;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
};

// The handle table. Handles are never reused, so a stale handle simply stops
// resolving.
std::shared_mutex g_tableMu;
// Lock order: TakeOne looks up this table while it holds a queue's mu, so never take a queue's mu
// while holding g_tableMu. Window procedures run with neither held, as they call back into these
// functions.
std::unordered_map<HWND, std::shared_ptr<WindowRec>> g_windows;
std::atomic<std::uintptr_t> g_nextHandle{0x1000};
std::atomic<DWORD> g_nextThreadId{1};

// Made on a thread's first use. Windows share ownership, so the queue stays valid for posts even
// after its thread has ended.
std::shared_ptr<ThreadQueue>& CurrentQueue() {
  thread_local std::shared_ptr<ThreadQueue> queue;
  if (!queue) {
    queue = std::make_shared<ThreadQueue>();
    queue->threadId = GetCurrentThreadId();
  }
  return queue;
}

// The returned pointer keeps the record and its procedure alive even if that procedure destroys
// its own window while it runs.
std::shared_ptr<WindowRec> Find(HWND hwnd) {
  std::shared_lock lock(g_tableMu);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

void Discard(Msg& m) {
  // A blocked sender must get an answer or it would wait forever, so it gets 0. Only posted
  // messages go to the discard handler.
  if (m.reply) {
    m.reply->set_value(0);
    return;
  }
  if (m.window && m.window->discard) m.window->discard(m.message, m.wParam, m.lParam);
}

void Deliver(Msg& m) {
  if (!m.window) return;
  // Catches a message queued after DestroyWindow swept the queue, by a thread that had found the
  // window just before.
  if (m.window->destroyed) {
    Discard(m);
    return;
  }
  LRESULT r = m.window->proc ? m.window->proc(m.window->handle, m.message, m.wParam, m.lParam) : 0;
  if (m.reply) m.reply->set_value(r);
}

// Takes one due timer or waiting message off the current queue.
bool TakeOne(ThreadQueue& q, Msg& out) {
  std::unique_lock lock(q.mu);
  // Messages go before timers, so a due timer waits until the queue is empty.
  if (!q.messages.empty()) {
    out = std::move(q.messages.front());
    q.messages.pop_front();
    return true;
  }
  auto now = std::chrono::steady_clock::now();
  for (auto& t : q.timers) {
    if (t.due <= now) {
      // The next due time counts from now, so missed ticks do not pile up: a 20 ms timer first
      // looked at after 65 ms fires once and is next due at 85 ms.
      t.due = now + t.interval;
      auto rec = Find(t.hwnd);
      if (!rec) continue;
      out = Msg{rec, WM_TIMER, t.id, 0, nullptr};
      return true;
    }
  }
  return false;
}

struct HookRec {
  HHOOK handle;
  HOOKPROC proc;
  DWORD threadId;
};
std::mutex g_hookMu;
std::vector<HookRec> g_hooks;  // newest first
std::atomic<std::uintptr_t> g_nextHook{0x10};

}  // namespace

DWORD GetCurrentThreadId() {
  // Ids are counted from 1 and are not those of the operating system; 0 stays free to mean the
  // calling thread in SetWindowsHookExW.
  thread_local DWORD id = g_nextThreadId++;
  return id;
}

HWND CreatePlatformWindow(const WindowParams& params, WindowProcFn proc) {
  auto rec = std::make_shared<WindowRec>();
  rec->handle = reinterpret_cast<HWND>(g_nextHandle.fetch_add(1));
  rec->parent = params.parent;
  rec->rect = params.rect;
  rec->visible = params.visible;
  rec->text = params.text;
  rec->className = params.className;
  rec->proc = std::move(proc);
  rec->queue = CurrentQueue();
  {
    // Checking the parent and entering the child under one exclusive lock keeps the parent from
    // vanishing in between. With a dead parent the call returns null and no WM_CREATE is sent.
    std::unique_lock lock(g_tableMu);
    if (params.parent) {
      auto it = g_windows.find(params.parent);
      if (it == g_windows.end() || it->second->destroyed) return nullptr;
      it->second->children.push_back(rec->handle);
    }
    g_windows[rec->handle] = rec;
  }
  // The handle already resolves here, so the procedure can use it while handling WM_CREATE. Its
  // result is ignored.
  if (rec->proc) rec->proc(rec->handle, WM_CREATE, 0, 0);
  return rec->handle;
}

BOOL DestroyWindow(HWND hwnd) {
  auto rec = Find(hwnd);
  if (!rec) return FALSE;
  // Sent first, while the handle still resolves and the children still exist. It runs on the
  // calling thread.
  if (rec->proc) rec->proc(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::shared_lock lock(g_tableMu);
    // A copy, because each child's destruction removes it from this list, and the recursion takes
    // the table lock itself.
    children = rec->children;
  }
  for (HWND child : children) DestroyWindow(child);
  {
    std::unique_lock lock(g_tableMu);
    rec->destroyed = true;
    g_windows.erase(hwnd);
    if (rec->parent) {
      auto it = g_windows.find(rec->parent);
      if (it != g_windows.end()) std::erase(it->second->children, hwnd);
    }
  }
  // Hand back what is still waiting for this window.
  std::deque<Msg> dropped;
  {
    std::lock_guard lock(rec->queue->mu);
    auto& msgs = rec->queue->messages;
    for (auto it = msgs.begin(); it != msgs.end();) {
      if (it->window == rec) {
        dropped.push_back(std::move(*it));
        it = msgs.erase(it);
      } else {
        ++it;
      }
    }
    std::erase_if(rec->queue->timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
  }
  // Done after the queue lock is released, since a discard handler may itself post or set timers.
  for (auto& m : dropped) Discard(m);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

void SetWindowDiscardHandler(HWND hwnd, DiscardFn discard) {
  if (auto rec = Find(hwnd)) rec->discard = std::move(discard);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto rec = Find(hwnd);
  if (!rec) return FALSE;
  auto& q = *rec->queue;
  {
    std::lock_guard lock(q.mu);
    // The message holds the record, not just the handle. TRUE means queued, not handled.
    q.messages.push_back(Msg{rec, msg, wParam, lParam, nullptr});
  }
  q.cv.notify_all();
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto rec = Find(hwnd);
  if (!rec) return 0;
  // A send within the thread skips the queue, so it overtakes messages posted earlier.
  if (rec->queue->threadId == GetCurrentThreadId()) {
    return rec->proc ? rec->proc(hwnd, msg, wParam, lParam) : 0;
  }
  std::promise<LRESULT> reply;
  auto result = reply.get_future();
  {
    std::lock_guard lock(rec->queue->mu);
    // The promise lives on this stack frame, which stays until Deliver or Discard has answered.
    // The caller pumps nothing while it waits, so the receiving thread must not be waiting on it
    // in turn.
    rec->queue->messages.push_back(Msg{rec, msg, wParam, lParam, &reply});
  }
  rec->queue->cv.notify_all();
  return result.get();
}

void PostQuitMessage(int exitCode) {
  auto& q = *CurrentQueue();
  std::lock_guard lock(q.mu);
  // A flag and not a queued message: RunMessageLoop looks at it after pumping, so waiting messages
  // are handled first.
  q.quit = true;
  q.quitCode = exitCode;
  q.cv.notify_all();
}

HWND GetParent(HWND hwnd) {
  auto rec = Find(hwnd);
  return rec ? rec->parent : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  // Both child lists and the parent field change under one lock, so no reader of the table sees
  // the window half moved. The rectangle is kept and from then on counts from the new parent.
  std::unique_lock lock(g_tableMu);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return nullptr;
  auto rec = it->second;
  HWND old = rec->parent;
  if (old) {
    auto p = g_windows.find(old);
    if (p != g_windows.end()) std::erase(p->second->children, hwnd);
  }
  rec->parent = nullptr;
  // A new parent that does not resolve leaves the window without one.
  if (newParent) {
    auto p = g_windows.find(newParent);
    if (p != g_windows.end()) {
      p->second->children.push_back(hwnd);
      rec->parent = newParent;
    }
  }
  return old;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  auto rec = Find(hwnd);
  if (!rec) return FALSE;
  // Stored before the messages go out, so a handler asking for the client area gets the new size.
  // Both messages are sent even when only one of position and size changed.
  rec->rect = RECT{x, y, x + width, y + height};
  if (rec->proc) {
    rec->proc(hwnd, WM_MOVE, 0, static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)));
    rec->proc(hwnd, WM_SIZE, 0, static_cast<LPARAM>((height & 0xFFFF) << 16 | (width & 0xFFFF)));
  }
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  auto rec = Find(hwnd);
  if (!rec) return FALSE;
  bool was = rec->visible;
  rec->visible = cmd != SW_HIDE;
  if (was != rec->visible && rec->proc) rec->proc(hwnd, WM_SHOWWINDOW, rec->visible, 0);
  // Returns the earlier state, not success, and looks at the window's own flag without its
  // ancestors.
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  // A window shows only when it and every ancestor do; a parent that no longer resolves ends the
  // walk with FALSE.
  for (auto rec = Find(hwnd); rec; rec = rec->parent ? Find(rec->parent) : nullptr) {
    if (!rec->visible) return FALSE;
    if (!rec->parent) return TRUE;
  }
  return FALSE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  auto rec = Find(hwnd);
  if (!rec || !rect) return FALSE;
  *rect = RECT{0, 0, RectWidth(rec->rect), RectHeight(rec->rect)};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  auto rec = Find(hwnd);
  if (!rec || !rect) return FALSE;
  RECT r = rec->rect;
  // Adds up the ancestors' offsets: a child at {10, 5, 50, 35} in a top-level window at (100, 200)
  // gives {110, 205, 150, 235}.
  for (auto p = rec->parent ? Find(rec->parent) : nullptr; p; p = p->parent ? Find(p->parent) : nullptr) {
    r.left += p->rect.left;
    r.right += p->rect.left;
    r.top += p->rect.top;
    r.bottom += p->rect.top;
  }
  *rect = r;
  return TRUE;
}

BOOL SetWindowTextW(HWND hwnd, const char16_t* text) {
  auto rec = Find(hwnd);
  if (!rec) return FALSE;
  rec->text = text ? text : u"";
  return TRUE;
}

std::u16string GetWindowTextW(HWND hwnd) {
  auto rec = Find(hwnd);
  return rec ? rec->text : std::u16string();
}

std::string GetWindowClassName(HWND hwnd) {
  auto rec = Find(hwnd);
  return rec ? rec->className : std::string();
}

void GetChildWindows(HWND hwnd, std::vector<HWND>* children) {
  children->clear();
  auto rec = Find(hwnd);
  if (!rec) return;
  // The caller gets a copy, oldest child first, and may destroy windows while walking it.
  std::shared_lock lock(g_tableMu);
  *children = rec->children;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void*) {
  auto rec = Find(hwnd);
  if (!rec) return 0;
  auto& q = *rec->queue;
  std::lock_guard lock(q.mu);
  // Setting an id again replaces the timer and restarts its interval, so a window has at most one
  // timer per id.
  std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  auto interval = std::chrono::milliseconds(elapseMs);
  q.timers.push_back(Timer{hwnd, id, interval, std::chrono::steady_clock::now() + interval});
  q.cv.notify_all();
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto rec = Find(hwnd);
  if (!rec) return FALSE;
  auto& q = *rec->queue;
  std::lock_guard lock(q.mu);
  return std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) ? TRUE : FALSE;
}

bool HasTimer(HWND hwnd, UINT_PTR id) {
  auto rec = Find(hwnd);
  if (!rec) return false;
  std::lock_guard lock(rec->queue->mu);
  return std::any_of(rec->queue->timers.begin(), rec->queue->timers.end(),
                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

bool FireTimerNow(HWND hwnd, UINT_PTR id) {
  // HasTimer has released the queue lock by the time the procedure runs, which may therefore set
  // or kill timers. The call runs on the calling thread and leaves the timer's due time as it was.
  if (!HasTimer(hwnd, id)) return false;
  auto rec = Find(hwnd);
  if (rec && rec->proc) rec->proc(hwnd, WM_TIMER, id, 0);
  return true;
}

int PumpMessages() {
  auto q = CurrentQueue();
  int count = 0;
  Msg m;
  // Bounded so that a window that posts to itself cannot trap the caller.
  for (int budget = 100000; budget > 0 && TakeOne(*q, m); --budget) {
    Deliver(m);
    // Drops the reference to the window before the next message is taken.
    m = Msg{};
    ++count;
  }
  return count;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto q = CurrentQueue();
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Pumping and testing come before the deadline check, so even a zero timeout handles what is
    // waiting and tests once. done runs without the queue lock and may post.
    PumpMessages();
    if (done()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::unique_lock lock(q->mu);
    auto wake = deadline;
    for (auto& t : q->timers) wake = std::min(wake, t.due);
    // Wake at least every few milliseconds: `done` may watch state that
    // other threads change without posting.
    wake = std::min(wake, now + std::chrono::milliseconds(5));
    q->cv.wait_until(lock, wake, [&] { return !q->messages.empty(); });
  }
}

int RunMessageLoop() {
  auto q = CurrentQueue();
  for (;;) {
    PumpMessages();
    std::unique_lock lock(q->mu);
    if (q->quit) {
      // Cleared so that a later loop on this thread does not end at once.
      q->quit = false;
      return q->quitCode;
    }
    // The wait ends for messages and quitting only; the 50 ms cap bounds how long a timer set
    // meanwhile by another thread goes unnoticed.
    auto wake = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    for (auto& t : q->timers) wake = std::min(wake, t.due);
    q->cv.wait_until(lock, wake, [&] { return !q->messages.empty() || q->quit; });
  }
}

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (idHook != WH_KEYBOARD || !proc) return nullptr;
  std::lock_guard lock(g_hookMu);
  HHOOK h = reinterpret_cast<HHOOK>(g_nextHook.fetch_add(1));
  // Inserting at the front keeps the newest hook first, the order NextHook relies on.
  g_hooks.insert(g_hooks.begin(), HookRec{h, proc, threadId ? threadId : GetCurrentThreadId()});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard lock(g_hookMu);
  return std::erase_if(g_hooks, [&](const HookRec& r) { return r.handle == hook; }) ? TRUE : FALSE;
}

int KeyboardHookCount() {
  std::lock_guard lock(g_hookMu);
  return static_cast<int>(g_hooks.size());
}

namespace {
// The hook after `after` (or the first when null) on the calling thread.
HOOKPROC NextHook(HHOOK after, HHOOK* which) {
  std::lock_guard lock(g_hookMu);
  DWORD tid = GetCurrentThreadId();
  // With hooks 0x10 and then 0x11 set on one thread, null gives 0x11, 0x11 gives 0x10, and 0x10
  // gives null. A handle no longer in the list also gives null, which ends the chain.
  bool passed = after == nullptr;
  for (auto& r : g_hooks) {
    if (r.threadId != tid) continue;
    if (passed) {
      *which = r.handle;
      return r.proc;
    }
    if (r.handle == after) passed = true;
  }
  return nullptr;
}
}  // namespace

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  HHOOK which = nullptr;
  HOOKPROC next = NextHook(hook, &which);
  // Called after NextHook has released the lock, so a hook may add or remove hooks.
  return next ? next(code, wParam, lParam) : 0;
}

LRESULT InjectKeyboardHook(int code, WPARAM virtualKey, LPARAM keyData) {
  HHOOK which = nullptr;
  HOOKPROC first = NextHook(nullptr, &which);
  // Only the newest hook is called; older ones run if it passes the call on through
  // CallNextHookEx.
  return first ? first(code, virtualKey, keyData) : 0;
}

void InjectKey(WPARAM virtualKey, bool release) {
  // Repeat count 1; bits 30 and 31 set for a release.
  LPARAM data = 1;
  if (release) data |= static_cast<LPARAM>(0xC0000000u);
  InjectKeyboardHook(HC_ACTION, virtualKey, data);
}

CWnd::~CWnd() {
  // The window's procedure captures this object, so the window must not outlive it.
  if (m_hWnd) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

BOOL CWnd::CreatePlatform(const WindowParams& params) {
  if (m_hWnd) return FALSE;
  HWND h = CreatePlatformWindow(params, [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (!m_hWnd) m_hWnd = hwnd;  // WM_CREATE arrives before the call returns
    LRESULT r = WindowProc(msg, w, l);
    if (msg == WM_DESTROY) {
      // Cleared before PostNcDestroy: if the object is deleted there, its destructor finds no
      // window to destroy again, and the lambda afterwards reads only its local result.
      m_hWnd = nullptr;
      PostNcDestroy();
    }
    return r;
  });
  m_hWnd = h;
  return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(msg, wParam, lParam); }
LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }
