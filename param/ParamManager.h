// The parameter manager of one control: one object of every page class, the
// queue of the page's parameter requests and the one worker that serves it,
// answering through the current device's fan-out. It knows of its owner only
// the current-device slot it reads and, in tests, where answers go.
//
// Threads: AddTask and the synchronous write (106) run on the user-interface
// thread, the queued requests on the worker. Every page call, on either
// thread, runs under one page lock, so a page never runs twice at once. The
// current device is leased for the whole of a request, so a session released
// meanwhile stays alive until the request is done.
#pragma once
#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "common/WorkQueue.h"
#include "param/ParamBase.h"
#include "param/ParamTask.h"

class CDeviceSession;
class CCurrentDevice;

class CParamManager {
 public:
  // Queued requests beyond this many empty the queue first.
  static constexpr size_t kQueueBound = 10;

  // Where answers go: the device's fan-out ("MainType" 5), unless a test
  // catches them. The data is the sink's to keep (moved, never copied).
  using AnswerSink = std::function<void(CDeviceSession& device, int subType, Json::Value data)>;
  // Serves requests on the device `current` names at the time (the session
  // the owner logged in to last); answers go to `sink` when one is given.
  // Starts the worker; creates no pages (CreatePages does).
  explicit CParamManager(CCurrentDevice* current, AnswerSink sink = {});
  ~CParamManager();
  CParamManager(const CParamManager&) = delete;
  CParamManager& operator=(const CParamManager&) = delete;

  // One object of every page class built so far, under its page id.
  void CreatePages();
  // Puts `page` under `pageId`, replacing what was there (tests, and pages
  // created elsewhere).
  void AddPage(int pageId, std::unique_ptr<CParamBase> page);
  CParamBase* Page(int pageId) const;
  std::size_t PageCount() const;

  // "MainType" 33: queues one request. False only when it cannot be held.
  bool AddTask(int page, int type, int subType, const Json::Value& param);
  // A page read by sub-command on the current device; the page lock is
  // taken here. Err without the page or a device.
  PageAnswer GetParam(int page, const Json::Value& param, int subType);
  // The direct save ("MainType" 106): a page write by sub-command with the
  // page's text as it stands. A password write takes the text; the others
  // take its JSON value, and text that is no JSON writes nothing. The page's
  // ParamResult; 0 without the page or a device, and 0 at once while a
  // page on the worker waits for the user.
  int SetParam(int page, const std::string& text, int subType);

  std::size_t PendingTasks() const { return m_queue.Pending(); }
  // Requests the worker has finished, answered or not.
  std::size_t ServedTasks() const { return m_queue.Served(); }
  // False once the manager began to stop: it takes no request any more.
  bool Running() const { return m_queue.Running(); }

 private:
  void ServeTask(ParamTask& task);
  // `forEvent`: the answer only goes into an answer event (QueryForEvent).
  PageAnswer GetParamLocked(CDeviceSession* device, int page, const Json::Value& param, int subType,
                            bool forEvent = false);
  // `password` is what a password write (800) takes.
  int SetParamLocked(CDeviceSession* device, int page, int subType, const Json::Value& param,
                     const std::string& password);
  std::shared_ptr<CDeviceSession> LeaseDevice() const;

  CCurrentDevice* const m_pCurrent;  // the owner's current device
  const AnswerSink m_sink;
  // The page lock. Its release, and a page that starts waiting for the
  // user, wake the synchronous write waiting for it, which may give up.
  class PageLock {
   public:
    void lock();
    void unlock();
    // Takes the lock unless `giveUp` holds first; whether it took it.
    bool LockUnless(const std::atomic<bool>& giveUp);
    // Wakes a LockUnless to look at its `giveUp` again.
    void Wake();

   private:
    std::mutex m_mu;
    std::condition_variable m_cv;
    bool m_held = false;
  };
  mutable PageLock m_csPages;  // around every page call
  std::map<int, std::unique_ptr<CParamBase>> m_Pages;
  // Raised while a page on the worker waits for the user (param/UserWait.h).
  std::atomic<bool> m_waitingForUser{false};
  // Stopped first when the manager stops: a dialog the worker waits for
  // ends as a Cancel, so that the worker can be joined.
  std::stop_source m_stopping;
  // Last: its worker starts after, and stops before, everything it uses.
  WorkQueue<ParamTask> m_queue{kQueueBound, [this](ParamTask& task) { ServeTask(task); }};
};
