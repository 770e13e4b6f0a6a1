// The newer alarm-input layout: each record holds three inputs, each with its
// linkage and its PTZ linkage tables. The web page sees one element per
// input, the first inputs of every record first, then the second, then the
// third.
#include <array>

#include "param/PageRegistry.h"
#include "param/alarm/AlarmLinkage.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kBlock = 152;

// Every value is taken by the unsigned conversion, low 8 bits.
constexpr Field Byte(const char* key, uint32_t at) { return U8(key, at).AsUInt(); }

template <uint32_t S>
constexpr std::array<Field, 14> Input() {
  constexpr uint32_t b = kBlock * S;
  return {{
      Byte("IoAlarmSet", b + 8),
      Byte("AlarmOutTime", b + 9),
      Byte("BuzzerMooTime", b + 10),
      Byte("RecordDelayTime", b + 11),
      Byte("Record", b + 12),
      Byte("LinkFlag", b + 13),
      Byte("RecordChannel", b + 16).Array(32),
      Custom("AlarmOutManager", b + 48, 96, linkage::kByteRowsCodec).Arg(32),
      Byte("AlarmOut", b + 144),
      Byte("AlarmLinkPtzEnable", 464 + 32 * S).Array(32),
      Byte("LinkagePtzPresetIndex", 560 + 256 * S).Array(256),
      Byte("LinkagePtzPatrolIndex", 1328 + 256 * S).Array(256),
      Byte("LinkagePtzPatternIndex", 2096 + 256 * S).Array(256),
      Byte("LinkagePtzMode", 2864 + 256 * S).Array(256),
  }};
}

constexpr auto kInput0 = Input<0>();
constexpr auto kInput1 = Input<1>();
constexpr auto kInput2 = Input<2>();
constexpr FieldList kInputs[] = {kInput0, kInput1, kInput2};

constexpr PageLayout kLayout{.name = "AlarmNewIO",
                             .pageId = 808,
                             .paramType = 808,
                             .itemSize = 3632,
                             .flags = kWrittenAnswer,
                             .indexKey = nullptr,
                             .views = kInputs};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
