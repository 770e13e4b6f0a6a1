// The PTZ line of every channel (protocol, address, serial settings, signal
// type and focus mode) and, one channel at a time, its cruise times and
// eight tours of 32 points. A write refuses PTZ addresses shared by cruising
// analog channels, except on the device kinds that allow them.
#include <algorithm>

#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr int kTours = 8;
constexpr int kPoints = 32;
constexpr const char* kPointKeys[] = {"preset", "speed", "delay", "reservel"};

// "Tour": 8 arrays of 32 points {preset, speed, delay, reservel}, a byte each.
Json::Value ShowTours(const Field&, const uint8_t* at, const FieldCtx&) {
  Json::Value tours(Json::arrayValue);
  for (int t = 0; t < kTours; ++t) {
    Json::Value points(Json::arrayValue);
    for (int p = 0; p < kPoints; ++p) {
      Json::Value point(Json::objectValue);
      for (int b = 0; b < 4; ++b) point[kPointKeys[b]] = at[4 * (kPoints * t + p) + b];
      points.append(std::move(point));
    }
    tours.append(std::move(points));
  }
  return tours;
}
const Json::Value& Element(const Json::Value& list, int i) {
  return list.isArray() ? list[static_cast<Json::ArrayIndex>(i)] : Json::Value::nullSingleton();
}
bool TakeTours(const Field&, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  if (!v.isNull() && !v.isArray()) return false;
  for (int t = 0; t < kTours; ++t) {
    const Json::Value& points = Element(v, t);
    if (!points.isNull() && !points.isArray()) return false;
    for (int p = 0; p < kPoints; ++p) {
      const Json::Value& point = Element(points, p);
      if (!point.isNull() && !point.isObject()) return false;
      for (int b = 0; b < 4; ++b) {
        int64_t n = 0;
        if (!TakeUInt(point.isObject() ? point[kPointKeys[b]] : Json::Value::nullSingleton(), n)) return false;
        at[4 * (kPoints * t + p) + b] = static_cast<uint8_t>(n);
      }
    }
  }
  return true;
}
constexpr FieldCodec kTourCodec{&ShowTours, &TakeTours};

constexpr Field kLine[] = {
    U32("StructSize", 0).ReadOnly(),
    U8("Protocol", 8),
    U8("Baudrate", 9),
    U8("DataBit", 10),
    U8("StopBit", 11),
    U8("Check", 12),
    U8("EnablePtzCruise", 13),
    Bits("SignalType", 15, 6, 2),
    Bits("FocusMode", 15, 5, 1),
    U32("Number", 16).AsBits32(),
};
constexpr Field kCruise[] = {
    U8("ChnCruiseTime", 20).Array(256).ReadOnly(),
    Custom("Tour", 276, kTours* kPoints * 4, kTourCodec),
};
constexpr Field kTourOnly[] = {kCruise[1]};

constexpr PageLayout kLayout{.name = "SysParamPTZ",
                             .pageId = 510,
                             .paramType = 510,
                             .itemSize = 1300,
                             .itemFields = kLine,
                             .ops = kOpQuery | kOpQueryChannel | kOpSet | kOpSetChannel,
                             .flags = kChannelBuffer};

constexpr size_t kUiType = 234;
constexpr size_t kAnalogChannels = 245;
constexpr int kDuplicateAddresses = 5;

class SysParamPTZ : public CTablePage {
 public:
  SysParamPTZ() : CTablePage(kLayout) {}
  using CTablePage::Set;
  using CTablePage::SetChannel;

  PageAnswer QueryChannel(const PageCall& call, int channel) override {
    PageAnswer read = CTablePage::QueryChannel(call, channel);
    if (!read.Ok()) return read;
    return ShowRecord(kCruise, ChannelRecord().data(), ChannelRecord().size());
  }

  int SetChannel(const PageCall& call, int channel, const Json::Value& param) override {
    return SetChannelFields(call, channel, param, kTourOnly);
  }

  int Set(const PageCall& call, const Json::Value& param) override {
    if (!param.isArray()) return CTablePage::Set(call, param);
    // Elements past the records read last have no channel to go to.
    Json::Value own(Json::arrayValue);
    for (Json::ArrayIndex e = 0; e < param.size() && e < Items().Count(); ++e) own.append(param[e]);
    if (SharesAddresses(call, own)) return kDuplicateAddresses;
    return CTablePage::Set(call, own);
  }

 private:
  // Whether two or more cruising analog channels would share a PTZ address
  // once `list` is written, on a device that does not allow it.
  bool SharesAddresses(const PageCall& call, const Json::Value& list) const {
    const uint8_t ui = call.DeviceInfoU8(kUiType);
    if (ui == 50 || ui == 52) return false;
    RecordList work = Items();
    for (Json::ArrayIndex e = 0; e < list.size(); ++e)
      if (!TakeFields(kLine, list[e], work.At(e), work.ItemSize(), FieldCtx{nullptr, work.At(e), work.ItemSize()}))
        return false;  // the write itself refuses it
    const size_t n = std::min<size_t>(call.DeviceInfoU8(kAnalogChannels), work.Count());
    std::vector<uint32_t> noted(n, 0);
    for (size_t c = 0; c < n; ++c)
      if (work.At(c)[13] == 1) noted[c] = le::U32(work.At(c), work.ItemSize(), 16);
    int shared = 0;
    for (size_t c = 0; c < n; ++c) {
      if (noted[c] == 0) continue;
      int same = 0;
      for (size_t later = c + 1; later < n; ++later)
        if (noted[later] == noted[c]) {
          ++same;
          noted[later] = 0;
        }
      if (same) shared += same + 1;
      noted[c] = 0;
    }
    return shared > 1;
  }
};

KX_REGISTER_PAGE(510, SysParamPTZ);
}  // namespace KX_FILE_ID
}  // namespace
