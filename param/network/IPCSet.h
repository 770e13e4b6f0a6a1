// The IP channel page: the recorder's IP channels as a list of 528-byte
// records (bind a camera to a channel, change it, switch it off), the search
// for IP cameras on the recorder's network and the change of one camera's
// network settings. The list is read in IPCSet.cpp, the channel writes are in
// IPCChannelWrites.cpp, the search and the camera change in IPCSearch.cpp.
//
// A write works on a copy of the held list and keeps it only when the device
// answered done, so the list shown and the search's filter never reflect a
// change the device refused. Every index a write names is checked before
// anything changes.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "common/Field.h"
#include "param/ParamBase.h"
#include "param/RecordList.h"
#include "param/network/NetRecord.h"

class IPCSet : public CParamBase {
 public:
  static constexpr uint32_t kChannelType = 530;
  static constexpr uint32_t kSearchType = 310;
  static constexpr uint32_t kCameraNetType = 848;
  static constexpr size_t kChannelSize = 528;
  static constexpr size_t kSearchSize = 408;
  static constexpr size_t kCameraNetSize = 832;

  IPCSet();
  ~IPCSet() override;

  using CParamBase::Set;
  PageAnswer Query(const PageCall& call, int bDefault) override;
  PageAnswer GetJson(const PageCall& call) override;
  PageAnswer Search(const PageCall& call) override;
  int Set(const PageCall& call, const Json::Value& param) override;

  int BindChannels(const PageCall& call, const Json::Value& data);
  int ModifyChannel(const PageCall& call, const Json::Value& data);
  int DeleteChannels(const PageCall& call, const Json::Value& data);
  int SetCameraNetwork(const PageCall& call, const Json::Value& data);

  static void OnItemData(const void* record, void* page);
  static void SearchItemCallback(const void* record, void* page);

  // The "%u.%u.%u.%u:%u" text of four address bytes and a port.
  static std::string AddressAndPort(const uint8_t* address, uint32_t port);

 private:
  // The held list may be written only on the device and login it was read on.
  bool Writable(const PageCall& call) const;
  // Sends `outgoing` as the items of one write of the channel type; keeps
  // `work` as the held list when the device answered done.
  int SendChannels(const PageCall& call, RecordList& work, RecordList& outgoing);

  RecordList m_Items{kChannelSize};
  RecordList m_SearchItems{kSearchSize};
  std::set<std::string> m_AddedChannels;
  NetRecord<kCameraNetSize> m_IpcNetRecord;
  bool m_bHeld = false;  // the last read succeeded
  PageSource m_source;   // ... on this device and login
};

namespace ipc {
// Four address bytes shown as the text "%u.%u.%u.%u" (never written).
extern const pf::FieldCodec kDotted;
}  // namespace ipc
