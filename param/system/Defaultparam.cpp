// Restores the factory defaults of the categories the web page ticks. The
// record is built fresh by every write; the page has nothing to read.
#include <array>

#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kRecordSize = 24;

constexpr Field kFlags[] = {
    U8("DisplaySet_flag", 4),  U8("RecordSet_flag", 5),       U8("NetworkSet_flag", 6),
    U8("AlarmSet_flag", 7),    U8("DeviceSet_flag", 8),       U8("SystemSet_flag", 9),
    U8("AdvanceSet_flag", 10), U8("IntelligentSet_flag", 11), U8("Pairing_flag", 12),
};

class Defaultparam : public CParamBase {
 public:
  using CParamBase::Set;
  int Set(const PageCall& call, const Json::Value& param) override {
    if (!param.isObject()) return ParamResultFailed;
    std::array<uint8_t, kRecordSize> record{};
    if (!TakeFields(kFlags, param, record.data(), record.size(), FieldCtx{this, record.data(), record.size()}))
      return ParamResultFailed;
    le::PutU32(record.data(), record.size(), 0, kRecordSize);
    ParamSetRequest request{};
    request.ParamType = 521;
    request.Whole = record.data();
    return ParamSetResult(KxNetSetParam(call.Login(), &request));
  }
};

KX_REGISTER_PAGE(521, Defaultparam);
}  // namespace KX_FILE_ID
}  // namespace
