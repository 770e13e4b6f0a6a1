/*
 * Answers a client's calls from a device profile: a login yields a link, and the links of one
 * device share its parameter store and backup block. The profile is const and read without a lock,
 * while what changes lies behind the device mutex. Locks are taken device first, then link: a drop
 * holds the device mutex while it calls into the links, so a link must release its own mutex
 * before it calls a device method that locks. A closed link is one whose listener is null; pushes
 * and drops then go nowhere.
 */
#include "kxnet/SimDevice.h"

#include <chrono>
#include "kxnet/ChannelSelector.h"
#include "kxnet/SearchKey.h"
#include "kxnet/SimStream.h"
#include "kxnet/Strand.h"
#include "platform/Clock.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetBackup.h"
#include "sdk/LeBytes.h"

namespace kxnet {
namespace {

// Compares without an early exit, so answer time says nothing of the text.
bool SameSecret(const std::string& a, const std::string& b) {
  size_t n = a.size() > b.size() ? a.size() : b.size();
  // A length difference counts from the start, because missing bytes compare as 0: without it, a
  // text and the same text with a zero byte added would match.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
    uint8_t y = i < b.size() ? static_cast<uint8_t>(b[i]) : 0;
    diff |= static_cast<unsigned>(x ^ y);
  }
  return diff == 0;
}

// The mask holds 32 channels a word: channel 37 is bit 5 of word 1. Channels from 256 on are
// reached by allChannels alone.
bool Selected(const ParamSelect& select, size_t channel) {
  if (select.allChannels) return true;
  return channel < 256 && (select.mask[channel / 32] >> (channel % 32)) & 1u;
}

Bytes SizedRecord(uint32_t size) {
  Bytes rec(size, 0);
  le::PutU32(rec.data(), rec.size(), 0, size);
  return rec;
}

}  // namespace

// The backup is copied from m_profile, since the parameter has already been moved from; this needs
// m_profile declared before m_backup. If two tables have one type, the later one stays.
SimDevice::SimDevice(DeviceProfile profile) : m_profile(std::move(profile)), m_backup(m_profile.backup) {
  for (const ParamTable& p : m_profile.params) m_params[p.type] = p;
  const FlagFiles& files = m_profile.flagFiles;
  if (!m_profile.linkDrops.empty() || !files.awayWhile.empty() || !files.refuseWhile.empty())
    m_dropStrand = Strand::Create();
}

SimDevice::~SimDevice() {
  // The steps posted to the strand hold weak pointers to the device, so those still waiting do not
  // keep it alive.
  if (m_dropStrand) m_dropStrand->Stop();
}

LoginResult SimDevice::Login(const LoginRequest& request, LinkListener* listener) {
  LoginResult result;
  // Sees a flag file at once instead of at the next poll. It takes the mutex itself and may drop
  // links, so it must run before the lock below.
  LookAtFlagFiles();
  bool refusing;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (OfflineLocked()) {
      result.status = KXNET_STATUS_UNREACHABLE;
      return result;
    }
    refusing = m_refusing;
  }
  const Account* account = nullptr;  // the profile never changes
  // The search runs to the end, so of two accounts with one name the later counts.
  for (const Account& a : m_profile.accounts)
    if (a.user == request.user) account = &a;
  // One answer for an unknown user and a wrong password.
  if (refusing || !account || !SameSecret(request.password, account->password)) {
    result.status = KXNET_STATUS_BAD_LOGIN;
    return result;
  }
  // Declared outside the locked scope: a link that is not let in is destroyed after the mutex is
  // released, and its destructor takes that mutex in Remove. The device must be owned by a
  // shared_ptr.
  auto link = std::make_shared<SimLink>(shared_from_this(), *account, listener);
  bool gone;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Gone meanwhile: a link let in now would miss the drop.
    gone = OfflineLocked();
    if (!gone) {
      // The set holds plain pointers; a link takes itself out in Close, which its destructor also
      // calls.
      m_links.insert(link.get());
      ScheduleLinkDropsLocked();
      WatchFlagFilesLocked();
    }
  }
  if (gone) {
    result.status = KXNET_STATUS_UNREACHABLE;
    return result;
  }
  // The listener gets these calls before Login returns, so it must be ready for them by then.
  for (const ScriptedPush& push : m_profile.pushes) link->Push(push);
  result.status = KXNET_STATUS_LOGGED_IN;
  result.link = link;
  return result;
}

int SimDevice::SavePassword(const Bytes& block) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (OfflineLocked()) return KXNET_STATUS_UNREACHABLE;
  // The block must have the exact size, repeat that size in its first word and carry a text at
  // offset 4. It is only checked; the profile's accounts stay as they are.
  if (block.size() != KXNET_PASSWORD_BLOCK_SIZE ||
      le::U32(block.data(), block.size(), 0) != KXNET_PASSWORD_BLOCK_SIZE ||
      le::Text(block.data(), block.size(), 4, 256).empty())
    return KXNET_STATUS_BAD_LOGIN;
  return KXNET_STATUS_PASSWORD_SAVED;
}

void SimDevice::SetOnline(bool online, int status) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_online = online;
  }
  // Comes after the flag is set, so a login in between is refused rather than missing the drop,
  // and after the mutex is released, because DropAll locks it again.
  if (!online) DropAll(status);
}

void SimDevice::DropAll(int status) {
  // Held through the loop, so a link that closes meanwhile waits in Remove and its pointer stays
  // good. The listener is called under this mutex and the link's, so it must not close the link
  // from within OnLinkLost.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (SimLink* link : m_links) link->Lose(status);
}

void SimDevice::Remove(SimLink* link) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_links.erase(link);
}

// Call with the mutex held, and use the result only while it is. A size of 0 means that part is
// not wanted. A size above 1 MiB (1 << 20) is not made up: the table keeps its 0 there, and the
// caller's size comparison then fails.
ParamTable* SimDevice::FindOrCreate(uint32_t type, uint32_t itemSize, uint32_t wholeSize) {
  auto it = m_params.find(type);
  if (it == m_params.end()) {
    if (!m_profile.autoParams || (itemSize == 0 && wholeSize == 0)) return nullptr;
    ParamTable table;
    table.type = type;
    it = m_params.emplace(type, std::move(table)).first;
  }
  ParamTable& table = it->second;
  // A device that makes up unknown types also takes a part it lacks.
  if (m_profile.autoParams && table.itemSize == 0 && itemSize && itemSize <= (1u << 20)) {
    table.itemSize = itemSize;
    // One zeroed record per channel, each opening with its own size; the defaults start as the
    // same records.
    for (int c = 0; c < m_profile.channels; ++c) table.items.push_back(SizedRecord(itemSize));
    table.defaultItems = table.items;
  }
  if (m_profile.autoParams && table.wholeSize == 0 && wholeSize && wholeSize <= (1u << 20)) {
    table.wholeSize = wholeSize;
    table.whole = SizedRecord(wholeSize);
    table.defaultWhole = table.whole;
  }
  return &table;
}

ParamResult SimDevice::Read(const Account& account, uint32_t type, const ParamSelect& select, bool defaults,
                            ParamData& out) {
  if (account.deniedParams.count(type)) return kParamNoRight;
  std::lock_guard<std::mutex> lock(m_mutex);
  ParamTable* table = FindOrCreate(type, select.itemSize, select.wholeSize);
  if (!table) return kParamFailed;
  // A part is compared only if asked for, and its size must match exactly.
  if ((select.itemSize && select.itemSize != table->itemSize) ||
      (select.wholeSize && select.wholeSize != table->wholeSize))
    return kParamFailed;
  const std::vector<Bytes>& items = defaults ? table->defaultItems : table->items;
  if (select.wholeSize) out.whole = defaults ? table->defaultWhole : table->whole;
  // Channels not selected leave no gap: choosing 1 and 3 of four gives two items, at positions 0
  // and 1. A table that is not per channel gives its whole list whatever the selection.
  if (select.itemSize)
    for (size_t i = 0; i < items.size(); ++i)
      if (!table->perChannel || Selected(select, i)) out.items.push_back(items[i]);
  return kParamDone;
}

ParamResult SimDevice::Write(const Account& account, uint32_t type, const ParamData& in) {
  if (account.readOnly || account.deniedParams.count(type)) return kParamNoRight;
  std::lock_guard<std::mutex> lock(m_mutex);
  // The first item's size stands for all when a table is made up; the loop below refuses a list of
  // mixed sizes.
  uint32_t itemSize = in.items.empty() ? 0 : static_cast<uint32_t>(in.items[0].size());
  ParamTable* table = FindOrCreate(type, itemSize, static_cast<uint32_t>(in.whole.size()));
  if (!table) return kParamFailed;
  if (!in.whole.empty() && in.whole.size() != table->wholeSize) return kParamFailed;
  for (const Bytes& item : in.items)
    if (item.size() != table->itemSize) return kParamFailed;
  // Check every target first, so a refused write changes nothing.
  std::vector<size_t> targets;
  if (table->perChannel) {
    for (size_t i = 0; i < in.items.size(); ++i) {
      // A record goes to the channel of its position unless the table says where the record names
      // its channel: two records naming 5 and 2 go to items 5 and 2.
      size_t target = i;
      if (table->channelAt >= 0) {
        const Bytes& item = in.items[i];
        target = table->channelWidth == 1 ? le::U8(item.data(), item.size(), table->channelAt)
                                          : le::U32(item.data(), item.size(), table->channelAt);
        // Here the value read is a selector, to be turned into a channel first. The cast passes a
        // copy, so target can serve as input and result.
        if (table->channelSelector && !ChannelOfSelector(static_cast<uint32_t>(target), target)) return kParamFailed;
      }
      if (target >= table->items.size()) return kParamFailed;
      targets.push_back(target);
    }
  }
  if (!in.whole.empty()) table->whole = in.whole;
  if (table->perChannel) {
    // Stored in order, so of two records for one channel the later stays.
    for (size_t i = 0; i < in.items.size(); ++i) table->items[targets[i]] = in.items[i];
  } else if (!in.items.empty() || in.whole.empty()) {
    // Replaces the list as a whole, so it may grow or shrink. A write with neither items nor a
    // whole part empties it; one with only the whole part leaves it alone.
    table->items = in.items;
  }
  return kParamDone;
}

bool SimDevice::Record(uint32_t type, size_t index, bool whole, Bytes& out) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_params.find(type);
  if (it == m_params.end()) return false;
  if (whole) {
    out = it->second.whole;
    return !out.empty();
  }
  if (index >= it->second.items.size()) return false;
  out = it->second.items[index];
  return true;
}

// ---- SimLink ---------------------------------------------------------------

SimLink::SimLink(std::shared_ptr<SimDevice> device, Account account, LinkListener* listener)
    : m_device(std::move(device)), m_account(std::move(account)), m_listener(listener) {}

SimLink::~SimLink() { Close(); }

void SimLink::Close() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_listener) return;
    // The null listener marks the link closed and ends a wait in Ptz. Push and Lose call the
    // listener under this mutex, so once Close returns no such call is running or can start.
    m_listener = nullptr;
    m_cv.notify_all();
  }
  // Outside the link's mutex: DropAll takes the device's mutex first and then the link's, and the
  // reverse order here could deadlock.
  m_device->Remove(this);
}

void SimLink::Push(const ScriptedPush& push) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_listener) return;
  // Repetitions are queued at once with growing delays; a drop of the link
  // discards those still waiting.
  for (int i = 0; i < push.times; ++i) {
    // With afterMs 1000, everyMs 500 and times 3, the delays are 1000, 1500 and 2000 ms.
    int delay = push.afterMs + i * push.everyMs;
    switch (push.kind) {
      case ScriptedPush::kMessage:
        m_listener->OnDeviceMessage(push.code, push.payload, delay);
        break;
      case ScriptedPush::kAlarmReport:
        m_listener->OnAlarmReport(push.json, push.reportType, delay);
        break;
      case ScriptedPush::kAlarmParam:
        m_listener->OnAlarmParam(push.json, delay);
        break;
    }
  }
}

// Tells the listener only; the link stays in the device's set until Close.
void SimLink::Lose(int status) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_listener) m_listener->OnLinkLost(status);
}

bool SimLink::DeviceInfo(Bytes& out) {
  out = m_device->Profile().deviceInfo;
  // Changes the caller's copy, as the flag depends on the account of this link and the profile is
  // shared.
  le::PutU8(out.data(), out.size(), 173, m_account.admin ? 1 : 0);  // ISAdmin
  return true;
}

// Each matching reply sends its pushes, so several entries for one command add up. A command
// without an entry succeeds silently.
bool SimLink::Command(uint32_t mainType, uint32_t subType, const Bytes&) {
  for (const CommandReply& reply : m_device->Profile().replies)
    if (reply.mainType == mainType && reply.subType == subType)
      for (const ScriptedPush& push : reply.pushes) Push(push);
  return true;
}

int SimLink::Ptz(uint32_t ptzType, Bytes& record) {
  const DeviceProfile& profile = m_device->Profile();
  int32_t channel = le::I32(record.data(), record.size(), 0);
  if (channel < 0 || channel >= profile.channels) return 0;
  if (profile.ptzDelayMs > 0) {
    // The camera takes its time (device time, on the process clock); a
    // closing link cuts the wait short.
    std::unique_lock<std::mutex> lock(m_mutex);
    // True means the link was closed during the wait, so the move fails; running out the time is
    // the normal course.
    if (WaitFor(m_cv, lock, std::chrono::milliseconds(profile.ptzDelayMs), [this] { return m_listener == nullptr; }))
      return 0;
  }
  if (ptzType == 52) le::PutI32(record.data(), record.size(), 4, profile.ptzPreset);
  return 1;
}

ParamResult SimLink::ReadParams(uint32_t type, const ParamSelect& select, bool defaults, ParamData& out) {
  return m_device->Read(m_account, type, select, defaults, out);
}

ParamResult SimLink::WriteParams(uint32_t type, const ParamData& in) { return m_device->Write(m_account, type, in); }

ParamResult SimLink::ReadTemporary(uint32_t type, const Bytes& input, uint32_t itemSize, std::vector<Bytes>& out) {
  if (!SearchKeyAccepted(m_device->Profile().deviceInfo, input)) return kParamFailed;
  for (const SearchTable& table : m_device->Profile().temporary)
    if (table.type == type) {
      // The first table of the type decides: a different item size fails without looking at later
      // ones.
      if (table.itemSize != itemSize) return kParamFailed;
      out = table.items;
      return kParamDone;
    }
  return kParamFailed;
}

bool SimLink::SendAlarmJson(const std::string&) { return true; }

bool SimLink::ReadLog(const Bytes&, uint32_t& itemSize, std::vector<Bytes>& entries) {
  // Both are filled in whatever hasLog says; the return value alone tells whether there is a log.
  itemSize = m_device->Profile().logItemSize;
  entries = m_device->Profile().logEntries;
  // A log whose entry size is 0 delivers count 0 and size 0: found nothing.
  return m_device->Profile().hasLog;
}

bool SimLink::ExportBackup(Bytes& block) {
  block = m_device->Backup();
  return !block.empty();
}

bool SimLink::ImportBackup(const Bytes& block) {
  const uint32_t total = le::U32(block.data(), block.size(), 0);
  const uint32_t length = le::U32(block.data(), block.size(), 4);
  // The lower bound comes first so that the subtraction cannot wrap below 0. With a header of H
  // bytes, a block of H + 100 bytes whose words say H + 60 and 60 passes, and its last 40 bytes
  // are cut off.
  if (total < KXNET_BACKUP_HEADER_SIZE || total > block.size() || length != total - KXNET_BACKUP_HEADER_SIZE)
    return false;
  m_device->Restore(Bytes(block.begin(), block.begin() + total));
  return true;
}

Bytes SimDevice::Backup() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_backup;
}

void SimDevice::Restore(Bytes block) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_backup = std::move(block);
}

namespace {
// The stream of a type; a type past the end uses the last. Null for none.
const StreamSpec* StreamOfType(const DeviceProfile& profile, int channel, int streamType) {
  // The check for no streams must precede size() - 1, which would wrap. With three streams, type 1
  // uses entry 1 and type 5 uses entry 2.
  if (channel < 0 || channel >= profile.channels || streamType < 0 || profile.streams.empty()) return nullptr;
  const size_t last = profile.streams.size() - 1;
  return &profile.streams[static_cast<size_t>(streamType) < last ? streamType : last];
}
}  // namespace

bool StreamSpecOf(const DeviceProfile& profile, int channel, int streamType, LoopSpec& spec) {
  const StreamSpec* found = StreamOfType(profile, channel, streamType);
  if (!found) return false;
  const StreamSpec& stream = *found;
  spec.text.device = profile.name;
  spec.text.channel = channel;
  spec.text.streamType = streamType;
  spec.text.flat = profile.flatCard;
  spec.width = stream.width;
  spec.height = stream.height;
  spec.fps = stream.fps;
  spec.gop = stream.gop;
  spec.encoding = stream.camera ? LoopEncoding::kCamera : LoopEncoding::kLight;
  spec.kbps = stream.kbps;
  return true;
}

std::unique_ptr<StreamSource> SimLink::OpenStream(int channel, int streamType) {
  LoopSpec spec;
  if (!StreamSpecOf(m_device->Profile(), channel, streamType, spec)) return nullptr;
  const DeviceProfile& profile = m_device->Profile();
  // Cannot be null: StreamSpecOf has just found the same entry in the same unchanging profile.
  const bool running = StreamOfType(profile, channel, streamType)->joinRunning;
  SimStream::Stalls stalls;
  // A negative channel stalls every channel. An afterMs of 2000 with ms 500 gives the span from
  // 2000 to 2500 ms.
  for (const LiveStall& s : profile.liveStalls)
    if (s.channel < 0 || s.channel == channel)
      stalls.emplace_back(std::chrono::milliseconds(s.afterMs), std::chrono::milliseconds(s.afterMs + s.ms));
  return std::make_unique<SimStream>(spec, profile.audio, running, std::move(stalls));
}

RemoteTestScript SimLink::RemoteTest(int testId) {
  for (const RemoteTestScript& script : m_device->Profile().remoteTests)
    if (script.testId == testId) return script;
  // An unknown test gets a script with just its id set and defaults elsewhere.
  return RemoteTestScript{.testId = testId};
}

UpgradeScript SimLink::Upgrade() { return m_device->Profile().upgrade; }

bool SimLink::Recordings(RecordIndex& index, int& channels) {
  index = m_device->Profile().records;
  channels = m_device->Profile().channels;
  return true;
}

}  // namespace kxnet
