// The pieces of the analytics rule records (line crossing, perimeter zone,
// people counting, goods lost, human detection): the 25-byte linkage head
// every one begins with, the keys they share wherever these lie, and the
// rule's shapes. Lists are written as far as the element gives them: places
// past that keep their values, and entries past a list's room are not the
// record's. "AlarmOutManagerEx" is always written whole.
//
//   using namespace pf;
//   constexpr Field kTail[] = {rule::RuleType(25), rule::Shapes("RuleLine", 32, 32, rule::kWholeShape)};
//   constexpr auto kFields = Join(rule::kHead, kTail);
#pragma once
#include "param/alarm/AlarmLinkage.h"

namespace rule {

// A shape is four signed 16-bit coordinates "x1", "y1", "x2", "y2". How a
// read shows them:
enum ShapeRule : intptr_t {
  kWholeShape,     // all four 0 when x1 is negative
  kPerCoordinate,  // each negative coordinate 0
};
// A write takes the coordinates as given (low 16 bits, a missing one 0),
// except that on a whole-shape page a shape taken back exactly as shown
// keeps its stored bytes: an answer returned unchanged never rewrites a
// shape shown as zeros. The per-coordinate page stores what it is given, so
// a coordinate shown as 0 is 0 after the write.
extern const pf::FieldCodec kShapeCodec;
constexpr pf::Field Shapes(const char* key, uint32_t at, uint32_t count, ShapeRule shown) {
  return pf::Custom(key, at, 8, kShapeCodec).Arg(shown).Array(count, 8).Given();
}

namespace lk = linkage;
constexpr pf::Field kHead[] = {
    pf::U8("ChnSwitch", 8),
    lk::BuzzerMooTime(9),
    lk::AlarmOutTime(10),
    lk::RecordDelayTime(11),
    pf::U8("AlarmOutManager", 12).Array(4).Given(),
    lk::RecordChannel(16),
    lk::Record(20),
    lk::ShowMessage(21),
    lk::SendEmail(22),
    lk::FullScreen(23),
    pf::U8("RuleSwitch", 24),
};

constexpr pf::Field RuleType(uint32_t at) { return pf::U8("RuleType", at); }
constexpr pf::Field RuleScene(uint32_t at) { return pf::U8("RuleScene", at); }
constexpr pf::Field Sensitive(uint32_t at) { return pf::U8("Sensitive", at); }
constexpr pf::Field DrawLineEnable(uint32_t at) { return pf::U8("DrawLineEnable", at); }
constexpr pf::Field IvaLines(uint32_t at) { return pf::U8("IVALines", at); }
constexpr pf::Field RecordChannelEx(uint32_t at) { return lk::RecordChannelEx(at).Given(); }
// The analytics channel, a signed byte.
constexpr pf::Field AiChannel(uint32_t at) { return pf::I8("AIChannel", at); }

// The people-counting and human-detection records agree at bytes 25 to 31
// and, but for byte 419, 288 to 421.
constexpr pf::Field kCountingScene[] = {
    RuleScene(25),      Sensitive(26),     RuleType(27),    pf::U8("RuleTypeAdd", 28),
    DrawLineEnable(29), lk::SendToFtp(30), lk::FtpLink(31),
};
constexpr pf::Field kCountingLinkage[] = {
    RecordChannelEx(288),    lk::AlarmOutManagerEx(320), IvaLines(416), lk::PushSwitch(417), lk::FtpVideoLink(418),
    lk::CloudPicUpload(420), lk::CloudVideoUpload(421),
};

}  // namespace rule
