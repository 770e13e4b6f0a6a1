// The record-search calls. Every query of the process is answered on one
// search thread, in the order the queries were sent: a day search of
// several channels gets each channel's files and end one after another.
#include <ctime>

#include "kxnet/Calls.h"
#include "kxnet/Handles.h"
#include "kxnet/RecordIndex.h"
#include "kxnet/Strand.h"
#include "kxnet/ReplyHold.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {

Strand& SearchThread() {
  // Held by a pointer that is never freed, so no static destructor stops the thread under a query
  // during exit. The first call creates it, once even if several threads arrive together.
  static std::shared_ptr<Strand>* strand = new std::shared_ptr<Strand>(Strand::Create());  // lives to the end
  return **strand;
}

// The record index of a logged-in login; false when there is none.
bool IndexOf(KxHandle login, RecordIndex& index, int& channels) {
  auto connection = Handles::Get().FindConnection(login);
  if (!connection || connection->IsSavePassword() || connection->Stopped()) return false;
  auto link = connection->Link();
  return link && link->Recordings(index, channels);
}

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// A copy of the caller's query, which may be gone when the search thread gets to it. What user
// points to must last until the callbacks are done.
struct MonthAsk {
  const char* call;
  uint32_t mask[8];
  int32_t type;
  RecordTime begin, end;
  KxNetRecordMonthCallback callback;
  void* user;
};

// A 0 means that no callback will come; a 1 means only that the query was queued.
int QueryMonth(KxHandle login, const MonthAsk& ask) {
  RecordIndex index;
  int channels = 0;
  if (!ask.callback || !IndexOf(login, index, channels)) return 0;
  SearchThread().Post([ask, index, channels] {
    // When Pass gives false the query ends here without any answer.
    if (!ReplyHold(ask.call).Pass()) return;
    const int64_t from = RecordSeconds(ask.begin), to = RecordSeconds(ask.end), now = Now();
    std::vector<bool> days;
    for (int c = 0; c < channels && c < 256; ++c) {
      // The mask has 8 words of 32 channels, hence the limit of 256: channel 35 is bit 3 of word
      // 1.
      if (!(ask.mask[c / 32] & (1u << (c % 32)))) continue;
      // Each segment is cut to the asked span and marks each day it touches, days being counted
      // from 1970: one from 23:00 to 01:00 marks two.
      for (const RecordSegment& s : FindSegments(index, c, from, to, ask.type, now))
        for (int64_t d = std::max(from, s.begin) / 86400; d <= std::min(to, s.end) / 86400; ++d) {
          // Counted from the span's first day, so it cannot be negative. Channels share the flags,
          // and a day recorded on several of them is answered once.
          const size_t k = static_cast<size_t>(d - from / 86400);
          if (days.size() <= k) days.resize(k + 1);
          days[k] = true;
        }
    }
    // Runs after all channels are marked, so the days go out in ascending order. A span with no
    // recordings gets no callback.
    for (size_t k = 0; k < days.size(); ++k) {
      if (!days[k]) continue;
      // Lives only for this callback, so a receiver that needs the answer later must copy it.
      RecordMonthAnswer answer{sizeof(RecordMonthAnswer),
                               RecordTimeOf((from / 86400 + static_cast<int64_t>(k)) * 86400)};
      ask.callback(&answer, ask.user);
    }
  });
  return 1;
}

// Serves both day calls, which differ in the entry size they pass on to each entry.
struct DayAsk {
  const char* call;
  int channel;
  int32_t type;
  RecordTime begin, end;
  uint32_t entrySize;
  KxNetRecordFileCallback onFile;
  KxNetRecordFailCallback onFail;
  void* user;
};

int QueryDay(KxHandle login, const DayAsk& ask) {
  RecordIndex index;
  int channels = 0;
  if (!ask.onFile || !IndexOf(login, index, channels)) return 0;
  SearchThread().Post([ask, index, channels] {
    if (!ReplyHold(ask.call).Pass()) return;
    if (ask.channel < 0 || ask.channel >= channels) {
      // A channel the device lacks is reported here, not by the call's result, and the closing
      // null below still follows.
      if (ask.onFail) ask.onFail(0, ask.user);
    } else {
      for (const RecordSegment& s :
           FindSegments(index, ask.channel, RecordSeconds(ask.begin), RecordSeconds(ask.end), ask.type, Now())) {
        RecordFileEntry e{};
        e.Size = ask.entrySize;
        e.Begin = RecordTimeOf(s.begin);
        e.End = RecordTimeOf(s.end);
        e.Type = s.type;
        e.FileSize = SegmentFileSize(s);
        ask.onFile(&e, ask.user);
      }
    }
    // The null entry marks the end of the list, also after a failure or an empty result, so a
    // caller can wait for it once the hold has passed.
    ask.onFile(nullptr, ask.user);
  });
  return 1;
}

}  // namespace

int kxnet::calls::AsyncQueryRecordFileByMonth(KxHandle login, const RecordMonthQuery* q) {
  const char* call = "KxNetAsyncQueryRecordFileByMonth";
  if (!q) return 0;
  MonthAsk ask{call, {}, q->RecordType, q->Begin, q->End, q->Callback, q->User};
  std::copy(q->ChannelMask, q->ChannelMask + 8, ask.mask);
  return QueryMonth(login, ask);
}

int kxnet::calls::AsyncQueryRecord(KxHandle login, const RecordQueryParam* q) {
  const char* call = "KxNetAsyncQueryRecord";
  if (!q || q->QueryType != 102) return 0;
  MonthAsk ask{call, {}, q->RecordType, q->Begin, q->End, q->Callback, q->User};
  // A negative channel asks for all of them and sets each bit. Otherwise one bit is set: channel
  // 35 makes word 1 equal to 1 << 3. From 256 up the mask stays empty and no day is answered.
  for (int w = 0; w < 8; ++w) ask.mask[w] = q->Channel < 0 ? ~0u : 0;
  if (q->Channel >= 0 && q->Channel < 256) ask.mask[q->Channel / 32] = 1u << (q->Channel % 32);
  return QueryMonth(login, ask);
}

int kxnet::calls::AsyncQueryRecordFileByDay(KxHandle login, const RecordDayQuery* q) {
  const char* call = "KxNetAsyncQueryRecordFileByDay";
  if (!q) return 0;
  return QueryDay(login, DayAsk{call, q->Channel, q->RecordType, q->Begin, q->End, KXNET_RECORD_ENTRY_NEW,
                                q->FileCallback, q->FailCallback, q->User});
}

int kxnet::calls::AsyncQueryRecordEx(KxHandle login, const RecordQueryExParam* q) {
  const char* call = "KxNetAsyncQueryRecordEx";
  if (!q || q->QueryType != 101) return 0;
  return QueryDay(login, DayAsk{call, q->Channel, q->RecordType, q->Begin, q->End, KXNET_RECORD_ENTRY_OLD,
                                q->FileCallback, q->FailCallback, q->User});
}
