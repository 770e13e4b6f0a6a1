// A table page whose "AlarmOutManager" is as long as the device has alarm
// outputs. Most pages note the count each time they show a record and write
// back as many entries as they last showed; a live page reads it anew at
// every use.
#pragma once
#include <array>

#include "param/TablePage.h"
#include "param/alarm/AlarmLinkage.h"

class CAlarmOutputPage : public CTablePage, public IAlarmOutputs {
 public:
  enum class Count { Noted, Live };
  explicit CAlarmOutputPage(const pf::PageSpec& spec, Count count = Count::Noted)
      : CTablePage(spec), m_count(count) {}

  uint32_t AlarmOutputCount() const override;

 protected:
  void RecordJson(int index, const uint8_t* record) override;
  // The device's count now ("AlarmOutNum" of its information).
  uint32_t DeviceAlarmOutputs() const;

  // The count noted when a record was last shown; 0 before the first.
  int m_nAlarmOutCount = 0;

 private:
  Count m_count;
};

namespace pf {
// The fields of `a` then those of `b`, as one table.
template <size_t A, size_t B>
constexpr std::array<Field, A + B> Join(const Field (&a)[A], const Field (&b)[B]) {
  std::array<Field, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = a[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}
}  // namespace pf
