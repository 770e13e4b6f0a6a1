#include "platform/MessageQueue.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <future>

#include "platform/Clock.h"
#include "platform/WindowRecord.h"

using window_detail::WindowRec;

namespace window_detail {

struct Msg {
  std::shared_ptr<WindowRec> window;  // null for thread messages (WM_QUIT)
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::promise<LRESULT>* reply = nullptr;  // set for a cross-thread send
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  std::chrono::milliseconds interval;
  ClockTime due;
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Msg> messages;
  std::vector<Timer> timers;
  std::deque<HWND> paints;  // windows with an area to paint, oldest first
  bool quit = false;
  int quitCode = 0;
  // The host's wake-up (MessageQueueWakeupFd), made when a host asks for it:
  // an eventfd written when work comes and a timerfd set to the next timer,
  // both behind one epoll descriptor that the host polls.
  std::atomic<int> wakeEvent{-1};   // read by posting threads
  int wakeTimer = -1, wakeFd = -1;  // the owner's alone
  std::atomic<bool> damage{false};  // a window's pixels changed since TakeDisplayDamage
  ~ThreadQueue() {
    for (int fd : {wakeFd, wakeTimer, wakeEvent.load()})
      if (fd >= 0) ::close(fd);
  }
};

}  // namespace window_detail

using window_detail::Msg;
using window_detail::ThreadQueue;
using window_detail::Timer;

namespace {

std::atomic<DWORD> g_nextThreadId{1};

// Bounded so that a window that posts to itself cannot trap the caller.
constexpr int kPumpBudget = 100000;

// Tells the host's loop that the queue has work (any thread).
void Wake(ThreadQueue& q) {
  const int fd = q.wakeEvent.load(std::memory_order_acquire);
  if (fd >= 0) ::eventfd_write(fd, 1);
}

// Clears the wake-up before a pump, so what comes meanwhile wakes again.
void DrainWakeup(ThreadQueue& q) {
  if (q.wakeFd < 0) return;
  eventfd_t events;
  ::eventfd_read(q.wakeEvent, &events);
  std::uint64_t expirations;
  while (::read(q.wakeTimer, &expirations, sizeof expirations) < 0 && errno == EINTR) {}
}

// After a pump: the timerfd set to the earliest timer (in real time: timers
// of a test clock go by when the test moves it), and a wake-up left for
// what the pump's budget did not reach.
void ArmWakeup(ThreadQueue& q) {
  if (q.wakeFd < 0) return;
  bool pending;
  bool anyTimer = false;
  ClockTime due{};
  {
    std::lock_guard lock(q.mu);
    pending = !q.messages.empty() || !q.paints.empty();
    for (auto& t : q.timers)
      if (!anyTimer || t.due < due) due = t.due, anyTimer = true;
  }
  if (pending) Wake(q);
  itimerspec spec{};
  if (anyTimer) {
    // Never zero: that would disarm it.
    const auto wait =
        std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(due - Now()), std::chrono::nanoseconds(1));
    spec.it_value.tv_sec = static_cast<time_t>(wait.count() / 1000000000);
    spec.it_value.tv_nsec = static_cast<long>(wait.count() % 1000000000);
  }
  ::timerfd_settime(q.wakeTimer, 0, &spec, nullptr);
}

void Discard(Msg& m) {
  if (m.reply) {
    m.reply->set_value(0);
    return;
  }
  if (m.window && m.window->discard) m.window->discard(m.message, m.wParam, m.lParam);
}

void Deliver(Msg& m) {
  if (!m.window) return;
  if (m.window->destroyed) {
    Discard(m);
    return;
  }
  LRESULT r = m.window->Call(m.message, m.wParam, m.lParam);
  if (m.reply) m.reply->set_value(r);
}

auto SameTimer(HWND hwnd, UINT_PTR id) {
  return [hwnd, id](const Timer& t) { return t.hwnd == hwnd && t.id == id; };
}

// The earliest due timer of a window that still exists; null when none.
Timer* DueTimer(ThreadQueue& q, ClockTime now) {
  Timer* next = nullptr;
  for (auto& t : q.timers)
    if (t.due <= now && (!next || t.due < next->due)) next = &t;
  return next;
}

// Takes one waiting message, else one due timer, off the queue.
bool TakeOne(ThreadQueue& q, Msg& out) {
  std::unique_lock lock(q.mu);
  if (!q.messages.empty()) {
    out = std::move(q.messages.front());
    q.messages.pop_front();
    return true;
  }
  while (!q.paints.empty()) {
    HWND hwnd = q.paints.front();
    q.paints.pop_front();
    if (auto rec = window_detail::Find(hwnd)) {
      out = Msg{rec, WM_PAINT, 0, 0, nullptr};
      return true;
    }
  }
  if (q.timers.empty()) return false;
  const ClockTime now = Now();
  while (Timer* t = DueTimer(q, now)) {
    auto rec = window_detail::Find(t->hwnd);
    if (!rec) {  // its window went away on another thread
      std::erase_if(q.timers, SameTimer(t->hwnd, t->id));
      continue;
    }
    t->due = now + t->interval;
    out = Msg{rec, WM_TIMER, t->id, 0, nullptr};
    return true;
  }
  return false;
}

// The real time to wake at for the next timer, at most `cap` from now.
// Called with the queue locked.
std::chrono::steady_clock::time_point WakeTime(const ThreadQueue& q, std::chrono::milliseconds cap) {
  const auto realNow = std::chrono::steady_clock::now();
  auto wake = realNow + cap;
  if (q.timers.empty()) return wake;
  const ClockTime now = Now();
  for (auto& t : q.timers) wake = std::min(wake, realNow + std::max(t.due - now, ClockTime::duration::zero()));
  return wake;
}

// The timers of a window, found on the window's own queue.
template <class F>
auto WithTimers(HWND hwnd, F f) -> decltype(f(std::declval<std::vector<Timer>&>())) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return {};
  std::lock_guard lock(rec->queue->mu);
  return f(rec->queue->timers);
}

}  // namespace

std::shared_ptr<ThreadQueue> window_detail::CurrentQueue() {
  thread_local std::shared_ptr<ThreadQueue> queue;
  if (!queue) {
    queue = std::make_shared<ThreadQueue>();
    queue->threadId = GetCurrentThreadId();
  }
  return queue;
}

void window_detail::DropQueued(const std::shared_ptr<WindowRec>& rec) {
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
    std::erase_if(rec->queue->timers, [&](const Timer& t) { return t.hwnd == rec->handle; });
    std::erase(rec->queue->paints, rec->handle);
  }
  for (auto& m : dropped) Discard(m);
}

void window_detail::QueuePaint(const std::shared_ptr<WindowRec>& rec) {
  auto& q = *rec->queue;
  {
    std::lock_guard lock(q.mu);
    if (std::find(q.paints.begin(), q.paints.end(), rec->handle) != q.paints.end()) return;
    q.paints.push_back(rec->handle);
  }
  q.cv.notify_all();
  Wake(q);
}

void window_detail::UnqueuePaint(WindowRec& rec) {
  std::lock_guard lock(rec.queue->mu);
  std::erase(rec.queue->paints, rec.handle);
}

DWORD GetCurrentThreadId() {
  thread_local DWORD id = g_nextThreadId++;
  return id;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return FALSE;
  auto& q = *rec->queue;
  {
    std::lock_guard lock(q.mu);
    q.messages.push_back(Msg{rec, msg, wParam, lParam, nullptr});
  }
  q.cv.notify_all();
  Wake(q);
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return 0;
  if (rec->queue->threadId == GetCurrentThreadId()) return rec->Call(msg, wParam, lParam);
  std::promise<LRESULT> reply;
  auto result = reply.get_future();
  {
    std::lock_guard lock(rec->queue->mu);
    rec->queue->messages.push_back(Msg{rec, msg, wParam, lParam, &reply});
  }
  rec->queue->cv.notify_all();
  Wake(*rec->queue);
  return result.get();
}

void PostQuitMessage(int exitCode) {
  auto& q = *window_detail::CurrentQueue();
  std::lock_guard lock(q.mu);
  q.quit = true;
  q.quitCode = exitCode;
  q.cv.notify_all();
  Wake(q);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void*) {
  auto rec = window_detail::Find(hwnd);
  if (!rec) return 0;
  auto interval = std::chrono::milliseconds(std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
  auto& q = *rec->queue;
  {
    std::lock_guard lock(q.mu);
    std::erase_if(q.timers, SameTimer(hwnd, id));
    q.timers.push_back(Timer{hwnd, id, interval, Now() + interval});
  }
  q.cv.notify_all();
  Wake(q);  // the host sets its timer anew
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  return WithTimers(hwnd, [&](std::vector<Timer>& timers) { return std::erase_if(timers, SameTimer(hwnd, id)) > 0; })
             ? TRUE
             : FALSE;
}

bool HasTimer(HWND hwnd, UINT_PTR id) {
  return WithTimers(
      hwnd, [&](std::vector<Timer>& timers) { return std::any_of(timers.begin(), timers.end(), SameTimer(hwnd, id)); });
}

bool FireTimerNow(HWND hwnd, UINT_PTR id) {
  bool found = WithTimers(hwnd, [&](std::vector<Timer>& timers) {
    auto it = std::find_if(timers.begin(), timers.end(), SameTimer(hwnd, id));
    if (it == timers.end()) return false;
    it->due = std::min(it->due, Now());
    return true;
  });
  if (found)
    if (auto rec = window_detail::Find(hwnd)) {
      rec->queue->cv.notify_all();
      Wake(*rec->queue);
    }
  return found;
}

int PumpMessages() {
  auto q = window_detail::CurrentQueue();
  DrainWakeup(*q);
  int count = 0;
  Msg m;
  for (int budget = kPumpBudget; budget > 0 && TakeOne(*q, m); --budget) {
    Deliver(m);
    m = Msg{};
    ++count;
  }
  ArmWakeup(*q);
  return count;
}

int MessageQueueWakeupFd() {
  auto q = window_detail::CurrentQueue();
  std::lock_guard lock(q->mu);
  if (q->wakeFd >= 0) return q->wakeFd;
  const int event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  const int poll = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event in{};
  in.events = EPOLLIN;
  if (event < 0 || timer < 0 || poll < 0 || ::epoll_ctl(poll, EPOLL_CTL_ADD, event, &in) != 0 ||
      ::epoll_ctl(poll, EPOLL_CTL_ADD, timer, &in) != 0) {
    for (int fd : {event, timer, poll})
      if (fd >= 0) ::close(fd);
    return -1;
  }
  q->wakeTimer = timer;
  q->wakeFd = poll;
  q->wakeEvent.store(event, std::memory_order_release);
  // What waits already, and the timers set already, count from now.
  ::eventfd_write(event, 1);
  return poll;
}

void window_detail::NoteDamage(const WindowRec& rec) {
  ThreadQueue& q = *rec.queue;
  if (!q.damage.exchange(true)) Wake(q);
}

bool TakeDisplayDamage() { return window_detail::CurrentQueue()->damage.exchange(false); }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto q = window_detail::CurrentQueue();
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    PumpMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock lock(q->mu);
    // Wake at least every few milliseconds: `done` may watch state that
    // other threads change without posting.
    auto wake = std::min(deadline, WakeTime(*q, std::chrono::milliseconds(5)));
    q->cv.wait_until(lock, wake, [&] { return !q->messages.empty() || !q->paints.empty(); });
  }
}

int RunMessageLoop() {
  auto q = window_detail::CurrentQueue();
  for (;;) {
    PumpMessages();
    std::unique_lock lock(q->mu);
    if (q->quit) {
      q->quit = false;
      return q->quitCode;
    }
    auto wake = WakeTime(*q, std::chrono::milliseconds(50));
    q->cv.wait_until(lock, wake, [&] { return !q->messages.empty() || !q->paints.empty() || q->quit; });
  }
}

int AdvanceClockAndPump(TestClock& clock, std::chrono::milliseconds by) {
  auto q = window_detail::CurrentQueue();
  const ClockTime target = clock.Now() + std::max(by, std::chrono::milliseconds(0));
  int count = PumpMessages();
  // Stepping means nothing for a clock the timers do not go by.
  const bool installed = Now() == clock.Now();
  for (int rounds = installed ? kPumpBudget : 0; rounds > 0; --rounds) {
    ClockTime next = target;
    {
      std::lock_guard lock(q->mu);
      for (auto& t : q->timers) next = std::min(next, t.due);
    }
    clock.AdvanceTo(next);
    count += PumpMessages();
    if (next >= target) break;
  }
  clock.AdvanceTo(target);
  return count + PumpMessages();
}
