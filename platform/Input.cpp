/*
 * Keeps a chain of keyboard hooks per thread and passes injected keys along it. An injected key
 * goes to the newest hook of the calling thread, and each hook decides whether older ones see it
 * by calling CallNextHookEx. All threads share one list, guarded by a mutex.
 */
#include "platform/Input.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/MessageQueue.h"

namespace {

struct HookRec {
  HHOOK handle;
  int kind;  // WH_*
  HOOKPROC proc;
  DWORD threadId;
};

std::mutex g_hookMu;
std::vector<HookRec> g_hooks;  // newest first
std::atomic<std::uintptr_t> g_nextHook{0x10};

bool Delivered(int kind) { return kind == WH_KEYBOARD; }

// The hook of `kind` after `after` (or the first when null) on the calling
// thread; null at the end of the chain.
HOOKPROC NextHook(int kind, HHOOK after) {
  // The lock covers only the search. The procedure is called after it is released, so a hook can
  // call CallNextHookEx or unhook itself without blocking on this mutex.
  std::lock_guard lock(g_hookMu);
  DWORD tid = GetCurrentThreadId();
  bool passed = after == nullptr;
  for (auto& r : g_hooks) {
    if (r.threadId != tid || r.kind != kind) continue;
    if (passed) return r.proc;
    if (r.handle == after) passed = true;
  }
  return nullptr;
}

// -1 matches no stored hook, as only WH_KEYBOARD is accepted, so CallNextHookEx returns 0 for a
// handle that is no longer listed.
int KindOf(HHOOK hook) {
  std::lock_guard lock(g_hookMu);
  for (auto& r : g_hooks)
    if (r.handle == hook) return r.kind;
  return -1;
}

}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!Delivered(idHook) || !proc) return nullptr;
  std::lock_guard lock(g_hookMu);
  HHOOK h = reinterpret_cast<HHOOK>(g_nextHook.fetch_add(1));
  // A thread id of 0 means the calling thread here, not all threads.
  g_hooks.insert(g_hooks.begin(), HookRec{h, idHook, proc, threadId ? threadId : GetCurrentThreadId()});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard lock(g_hookMu);
  return std::erase_if(g_hooks, [&](const HookRec& r) { return r.handle == hook; }) ? TRUE : FALSE;
}

int KeyboardHookCount() {
  std::lock_guard lock(g_hookMu);
  return static_cast<int>(std::count_if(g_hooks.begin(), g_hooks.end(), [](auto& r) { return r.kind == WH_KEYBOARD; }));
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC next = NextHook(KindOf(hook), hook);
  return next ? next(code, wParam, lParam) : 0;
}

// Must run on the thread whose hooks should see the key; without any there, the result is 0.
LRESULT InjectKeyboardHook(int code, WPARAM virtualKey, LPARAM keyData) {
  HOOKPROC first = NextHook(WH_KEYBOARD, nullptr);
  return first ? first(code, virtualKey, keyData) : 0;
}

void InjectKey(WPARAM virtualKey, bool release) {
  // Repeat count 1; bits 30 and 31 set for a release.
  LPARAM data = 1;
  // Turns 1 into 0xC0000001, with the repeat count intact.
  if (release) data |= static_cast<LPARAM>(0xC0000000u);
  InjectKeyboardHook(HC_ACTION, virtualKey, data);
}
