// One simulated device: its accounts, device information, parameter store
// and the links logged in to it. Shared by every link to its address.
#pragma once
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include "kxnet/DeviceModel.h"
#include "kxnet/Profile.h"

namespace kxnet {

class SimLink;
class Strand;
struct LoopSpec;

// The card a channel's stream of that type films; false for no such channel.
bool StreamSpecOf(const DeviceProfile& profile, int channel, int streamType, LoopSpec& spec);

class SimDevice : public std::enable_shared_from_this<SimDevice> {
 public:
  explicit SimDevice(DeviceProfile profile);
  ~SimDevice();

  const DeviceProfile& Profile() const { return m_profile; }

  // 101 and a link, or a failure status.
  LoginResult Login(const LoginRequest& request, LinkListener* listener);
  int SavePassword(const Bytes& block);

  // Offline: every link drops with `status` and logins fail as unreachable.
  void SetOnline(bool online, int status);
  // Drops every link (the device went away).
  void DropAll(int status);

  ParamResult Read(const Account& account, uint32_t type, const ParamSelect& select, bool defaults, ParamData& out);
  ParamResult Write(const Account& account, uint32_t type, const ParamData& in);
  // The stored record `index` of a type (for tests); false when none.
  bool Record(uint32_t type, size_t index, bool whole, Bytes& out);

  void Remove(SimLink* link);

  // The parameter backup: the profile's block until a restore replaces it.
  Bytes Backup();
  void Restore(Bytes block);

 private:
  ParamTable* FindOrCreate(uint32_t type, uint32_t itemSize, uint32_t wholeSize);
  bool OfflineLocked() const { return !m_online || m_dropsUnder > 0 || m_awayByFile; }

  // Taken away and brought back (SimDeviceAway.cpp): the profile's link
  // drops, timed from the first login, and its flag files, watched from
  // then on. Each drops every link when it takes the device away.
  void ScheduleLinkDropsLocked();
  void LinkDropEdge(bool begins);
  void WatchFlagFilesLocked();
  void LookAgainLater();
  void LookAtFlagFiles();

  const DeviceProfile m_profile;
  // Only for a profile with link drops or flag files.
  std::shared_ptr<Strand> m_dropStrand;
  std::mutex m_mutex;  // guards everything below
  bool m_online = true;
  bool m_dropsScheduled = false;
  int m_dropsUnder = 0;  // link drops whose span has begun and not ended
  bool m_filesWatched = false;
  bool m_awayByFile = false;  // a file is at the profile's "awayWhile"
  bool m_refusing = false;    // a file is at its "refuseWhile"
  std::map<uint32_t, ParamTable> m_params;
  std::set<SimLink*> m_links;
  Bytes m_backup;
};

class SimLink : public DeviceLink {
 public:
  SimLink(std::shared_ptr<SimDevice> device, Account account, LinkListener* listener);
  ~SimLink() override;

  void Close() override;
  bool DeviceInfo(Bytes& out) override;
  bool Command(uint32_t mainType, uint32_t subType, const Bytes& data) override;
  int Ptz(uint32_t ptzType, Bytes& record) override;
  ParamResult ReadParams(uint32_t type, const ParamSelect& select, bool defaults, ParamData& out) override;
  ParamResult WriteParams(uint32_t type, const ParamData& in) override;
  ParamResult ReadTemporary(uint32_t type, const Bytes& input, uint32_t itemSize, std::vector<Bytes>& out) override;
  bool SendAlarmJson(const std::string& json) override;
  bool ReadLog(const Bytes& query, uint32_t& itemSize, std::vector<Bytes>& entries) override;
  bool ExportBackup(Bytes& block) override;
  bool ImportBackup(const Bytes& block) override;
  std::unique_ptr<StreamSource> OpenStream(int channel, int streamType) override;
  bool ReadJson(const std::string& request, std::string& text) override;  // JsonProfile.cpp
  bool WriteJson(const std::string& text, std::string& answer) override;
  RemoteTestScript RemoteTest(int testId) override;
  UpgradeScript Upgrade() override;
  std::unique_ptr<TalkStream> OpenTalk(const TalkTarget& target) override;  // SimTalk.cpp
  bool Recordings(RecordIndex& index, int& channels) override;
  std::unique_ptr<RecordedStream> OpenRecording(int channel, int streamType, int32_t typeMask) override;

  // Device side: hands pushes and drops to the listener while open.
  void Push(const ScriptedPush& push);
  void Lose(int status);

 private:
  std::shared_ptr<SimDevice> m_device;
  const Account m_account;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  LinkListener* m_listener;  // null once closed
};

}  // namespace kxnet
