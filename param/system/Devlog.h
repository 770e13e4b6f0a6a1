// The device log page: a search by time range and kind, answered as JSON.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "param/ParamBase.h"

class Devlog : public CParamBase {
 public:
  static constexpr size_t kLogQuerySize = 24;
  static constexpr size_t kEntrySize = 64;  // what an entry shows; longer ones are cut

  using CParamBase::QueryJson;
  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override;
  // The entries of a search: {int32 count, int32 entry size, entries}.
  // Deliveries whose count and size do not describe a plausible log are
  // ignored.
  static void LogItemCallback(const void* data, int flag, void* user);

  // The search of a request; false when a member is of the wrong kind.
  static bool BuildQuery(const Json::Value& request, std::array<uint8_t, kLogQuerySize>& query);

  // Entries of the last delivery taken.
  int EntryCount() const { return m_nLogCount; }

 private:
  int m_nLogCount = 0;
  int m_nLogItemSize = 0;
  std::vector<uint8_t> m_pLogItems;
  bool m_bDelivered = false;
  std::array<uint8_t, kLogQuerySize> m_LogQuery{};
};
