#include "param/analytics/FaceDetection.h"

#include "param/PageRegistry.h"
#include "param/alarm/AlarmLinkage.h"

using namespace pf;
namespace lk = linkage;

namespace {

constexpr Field kShape[] = {I16("x1", 0), I16("y1", 2), I16("x2", 4), I16("y2", 6)};

// Lists are written as far as the element gives them; places past that keep
// their values, and entries past a list's room are not the record's.
constexpr Field kFields[] = {
    U8("ChnSwitch", 8),
    lk::BuzzerMooTime(9),
    lk::AlarmOutTime(10),
    lk::RecordDelayTime(11),
    U8("AlarmOutManager", 12).Array(4).Given(),
    lk::RecordChannel(16),
    lk::Record(20),
    lk::ShowMessage(21),
    lk::SendEmail(22),
    lk::FullScreen(23),
    U8("RuleSwitch", 24),
    U8("RuleScene", 25),
    U8("Sensitive", 26),
    U8("RuleType", 27),
    U8("RuleTypeAdd", 28),
    U8("DrawLineEnable", 29),
    lk::SendToFtp(30),
    lk::FtpLink(31),
    Object("RuleRect", 32, kShape).Array(16, 8).Given(),
    Object("RuleLine", 160, kShape).Array(16, 8).Given(),
    lk::RecordChannelEx(288).Given(),
    lk::AlarmOutManagerEx(320),
    U8("IVALines", 416),
    lk::PushSwitch(417),
    lk::FtpVideoLink(418),
    U8("SnapInterval", 419),
    lk::CloudPicUpload(420),
    lk::CloudVideoUpload(421),
    U8("SnapModel", 422),
    U8("FaceType", 423),
    U8("RollRange", 424),
    U8("PitchRange", 425),
    U8("YawRange", 426),
    U8("BlurStage", 427),
    U16("MinPixel", 428),
    U8("RuleKind", 430),
    U8("SnapNum", 431),
    U8("MotionDet", 433),
    U8("FaceEnhance", 434).WhenPresent(),
};

constexpr PageLayout kLayout{.name = "FaceDetection",
                             .pageId = 706,
                             .paramType = 706,
                             .itemSize = FaceDetection::kRecordSize,
                             .itemFields = kFields};

// The parameter kinds whose records have this page's layout. Records of any
// other kind would be shown under the wrong keys and, by a later write,
// stored as face rules.
constexpr uint32_t kSameLayout[] = {706};

}  // namespace

FaceDetection::FaceDetection() : CTablePage(kLayout) {}

PageAnswer FaceDetection::QueryJson(const PageCall& call, const Json::Value& request) {
  int64_t type = 0;
  if (request.isObject() && !TakeUInt(request.get("defaultKind", Json::Value()), type)) return PageStatus::Err;
  for (uint32_t same : kSameLayout)
    if (type == same) return Query(call, 1);
  return PageStatus::Err;
}

KX_REGISTER_PAGE(706, FaceDetection);
