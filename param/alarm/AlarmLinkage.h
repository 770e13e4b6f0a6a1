// The alarm linkage fields: what a device does when an alarm or rule fires
// (record, message, e-mail, buzzer, alarm outputs, FTP and cloud uploads,
// push, snapshot). Every alarm and analytics page shows them under the same
// keys with the same conversions; each page only says where they lie in its
// record. Switches and codes are unsigned bytes shown as 0 to 255 and taken
// with the signed conversion (low 8 bits kept); channel words are taken as
// any number cut to their low 32 bits, so every value a read shows comes back
// unchanged.
//
//   using namespace pf;
//   namespace lk = linkage;
//   constexpr Field kFields[] = {lk::Record(17), lk::RecordChannel(12), lk::AlarmOutManagerEx(344)};
#pragma once
#include <array>
#include <cstdint>

#include "common/Field.h"

namespace pf {
// The fields of the lists one after another, as one table.
template <size_t... N>
constexpr std::array<Field, (N + ...)> Join(const Field (&... lists)[N]) {
  std::array<Field, (N + ...)> out{};
  size_t at = 0;
  auto add = [&](const auto& list) {
    for (const Field& f : list) out[at++] = f;
  };
  (add(lists), ...);
  return out;
}
}  // namespace pf

namespace linkage {

// "AlarmOutNum" of the device information.
constexpr size_t kAlarmOutNumAt = 169;

// Lengths of "AlarmOutManager" by the device's alarm-output count. Most
// pages use the count their last read showed, so that a write takes back as
// many entries as the read showed; a few read it anew at every use.
uint32_t AlarmOutputs(const pf::FieldCtx& ctx);             // the count shown
uint32_t AlarmOutputsAboveOne(const pf::FieldCtx& ctx);     // the count shown when above 1, else none
uint32_t AlarmOutputsNowAboveOne(const pf::FieldCtx& ctx);  // the count now when above 1, else none

// Rows of bytes shown as an array of arrays (row length in the field's arg);
// taken by the unsigned conversion, low 8 bits, missing rows and entries 0.
extern const pf::FieldCodec kByteRowsCodec;

constexpr pf::Field Byte(const char* key, uint32_t at) { return pf::U8(key, at); }

constexpr pf::Field Record(uint32_t at) { return Byte("Record", at); }
constexpr pf::Field RecordDelayTime(uint32_t at) { return Byte("RecordDelayTime", at); }
constexpr pf::Field ShowMessage(uint32_t at) { return Byte("ShowMessage", at); }
constexpr pf::Field SendEmail(uint32_t at) { return Byte("SendEmail", at); }
constexpr pf::Field FullScreen(uint32_t at) { return Byte("FullScreen", at); }
constexpr pf::Field BuzzerMooTime(uint32_t at) { return Byte("BuzzerMooTime", at); }
constexpr pf::Field AlarmOut(uint32_t at) { return Byte("AlarmOut", at); }
constexpr pf::Field AlarmOutTime(uint32_t at) { return Byte("AlarmOutTime", at); }
constexpr pf::Field FtpLink(uint32_t at) { return Byte("FtpLink", at); }
constexpr pf::Field FtpVideoLink(uint32_t at) { return Byte("FtpVideoLink", at); }
constexpr pf::Field SendToFtp(uint32_t at) { return Byte("sendToFTP", at); }
constexpr pf::Field FtpUpload(uint32_t at) { return Byte("FTPUpload", at); }
constexpr pf::Field CloudPicUpload(uint32_t at) { return Byte("CloudPicUpload", at); }
constexpr pf::Field CloudVideoUpload(uint32_t at) { return Byte("CloudVideoUpload", at); }
constexpr pf::Field PushSwitch(uint32_t at) { return Byte("PushSwitch", at); }
// The I/O alarm page names it "c2CloudNotify".
constexpr pf::Field CloudNotify(uint32_t at, const char* key = "CloudNotify") { return Byte(key, at); }
constexpr pf::Field Snapshot(uint32_t at) { return Byte("Snapshot", at); }

constexpr pf::Field RecordChannel(uint32_t at) { return pf::U32("RecordChannel", at).AsDouble(); }
// Eight words of channel bits, all eight written (missing words 0).
constexpr pf::Field RecordChannelEx(uint32_t at) { return pf::U32("RecordChannel_EX", at).Array(8).AsDouble(); }

// One byte per alarm output of the device, as many as the page's count
// (never more than `room`); no key while the count is 0.
constexpr pf::Field AlarmOutManager(uint32_t at, uint32_t room) {
  return Byte("AlarmOutManager", at).Array(room).CountFrom(&AlarmOutputs).OmitEmpty();
}
// 3 rows of 32 further alarm-output bytes, always all 96.
constexpr pf::Field AlarmOutManagerEx(uint32_t at) {
  return pf::Custom("AlarmOutManagerEx", at, 96, kByteRowsCodec).Arg(32);
}

}  // namespace linkage
