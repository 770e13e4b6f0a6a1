// The record-play calls and their test controls.
#include <utility>
#include "kxnet/Connection.h"
#include "kxnet/Handles.h"
#include "kxnet/Tasks.h"
#include "kxnet/RecordPlay.h"
#include "kxnet/Calls.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {
// The seek number the caller named for its next start or reposition on this
// thread (sdk/KxNet.h KxNetSeekNumber); taken by that call, whatever its
// outcome, so that it never reaches another.
thread_local uint32_t t_seek = 0;
// Reads and clears in one step, so a second call without a new number gets 0.
uint32_t TakeSeekNumber() { return std::exchange(t_seek, 0); }

// The 1 says that the play was found, not that the request changed anything: a Resume on a play
// that is not waiting also gives 1.
template <typename F>
int WithPlay(KxHandle play, F f) {
  auto found = RecordPlays().Find(play);
  if (!found) return 0;
  f(*found);
  return 1;
}
}  // namespace

extern "C" void KxNetSeekNumber(uint32_t seek) { t_seek = seek; }

KxHandle kxnet::calls::StartRecordPlayEx(KxHandle login, const RecordPlayParam* param) {
  // Taken before the checks, as a refused start must use up the number too.
  const uint32_t seek = TakeSeekNumber();
  auto connection = Handles::Get().FindConnection(login);
  if (!param || !connection || connection->IsSavePassword() || connection->Stopped()) return 0;
  KxHandle handle = Handles::Get().Reserve();
  auto play = std::make_shared<RecordPlay>(handle, login, *param, connection, seek);
  RecordPlays().Put(play);
  play->Start();
  // The channel has not necessarily been opened yet; a failure there reaches the caller through
  // the status callback, not through this result.
  return handle;
}

int kxnet::calls::StopRecordPlay(KxHandle* play) {
  if (!play) return 0;
  // Taken out of the table before the stop, so that other calls stop finding the handle while Stop
  // waits for a running callback.
  auto found = RecordPlays().Take(*play);
  if (!found) return 0;
  found->Stop();
  return 1;
}

int kxnet::calls::ReqRecordData(KxHandle play) {
  return WithPlay(play, [](RecordPlay& p) { p.Resume(); });
}

int kxnet::calls::ReqRecordPlayCtrol(KxHandle play, int code) {
  return WithPlay(play, [&](RecordPlay& p) { p.Control(code); });
}

int kxnet::calls::ReposRecordData(KxHandle play, const RecordTime* span) {
  const uint32_t seek = TakeSeekNumber();
  if (!span) return 0;
  const int64_t from = RecordSeconds(span[0]);
  const int64_t to = RecordSeconds(span[1]);
  // Equal times are a valid span of one second: from 08:00:01 to 08:00:01 becomes an exclusive end
  // of 08:00:02.
  if (to < from) return 0;
  // The span's last second plays too.
  return WithPlay(play, [&](RecordPlay& p) { p.Reposition(from, to + 1, seek); });
}

int kxnet::calls::ReplayRecordData(KxHandle play) {
  return WithPlay(play, [](RecordPlay& p) { p.Replay(); });
}

extern "C" int KxNetTestRecordPlayStats(KxHandle play, int64_t* delivered, int64_t* refused) {
  return WithPlay(play, [&](RecordPlay& p) {
    RecordPlayStats s = p.Stats();
    if (delivered) *delivered = s.delivered;
    if (refused) *refused = s.refused;
  });
}

// An unknown handle gives 0, the same as a play that is not waiting.
extern "C" int KxNetTestRecordPlayWaiting(KxHandle play) {
  int waiting = 0;
  WithPlay(play, [&](RecordPlay& p) { waiting = p.Stats().waiting ? 1 : 0; });
  return waiting;
}

extern "C" int KxNetTestRecordPlayControl(KxHandle play) {
  // Remains -1 for an unknown handle, as 0 is a real control code.
  int code = -1;
  WithPlay(play, [&](RecordPlay& p) { code = p.Stats().control; });
  return code;
}
