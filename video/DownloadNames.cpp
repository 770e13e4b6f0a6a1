/*
 * Builds the Windows path of a downloaded recording from the page's channel, the login's folder,
 * the recording times and the device record. MakeDownloadName picks the channel text and the form
 * of the end time, cleans the names that come from outside and appends the extension. The
 * extension comes from RecordExtension, which looks at the file type first, then the device kind,
 * and within a kind at the edition and bits of the record. The functions keep no state, and the
 * record is only read through the caller's span.
 */
#include "video/DownloadNames.h"

#include <cstdio>

#include "sdk/LeBytes.h"

namespace {

// Offsets in the device information record.
constexpr size_t kLowTypeAt = 0;
constexpr size_t kHighTypeAt = 4;
constexpr size_t kAnalogChNumAt = 245;
constexpr size_t kControlBitAt = 464;
constexpr uint32_t kPrivateFormatBit = 1u << 30;

bool Is(const DownloadNaming& n, const char16_t* edition) { return n.edition == edition; }
bool Is(const RecordDevice& d, const char16_t* edition) { return d.edition == edition; }

uint32_t U32(const RecordDevice& d, size_t at) { return le::U32(d.deviceInfo.data(), d.deviceInfo.size(), at); }

bool PrivateBit(const RecordDevice& d) { return (U32(d, kControlBitAt) & kPrivateFormatBit) != 0; }

RecordDevice DeviceOf(const DownloadNaming& n) { return {n.edition, n.recFileType, n.deviceKind, n.deviceInfo}; }

// The result is cut at 63 characters, which suits the short numbers and times formatted here.
// Channel names from the page can be longer and are joined outside it.
std::string Format(const char* format, auto... args) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

std::string CleanPathComponent(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters.
    // Unsigned, they pass unchanged, so letters in UTF-8 survive.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  // Dots are not replaced above, so names that mean a folder itself or its parent are caught here
  // as whole words.
  if (out.empty() || out == "." || out == "..") out = "_";
  return out;
}

std::string RecordExtension(const RecordDevice& n, bool local, bool& privateFormat) {
  privateFormat = false;
  auto kf = [&] {
    privateFormat = true;
    return std::string(".kf");
  };
  // Types 2 and 4 fix the extension whatever the device is. Only type 1 goes on to the device
  // kind, and any other type has none.
  switch (n.recFileType) {
    case 1:
      break;
    case 2:
      return ".avi";
    case 4:
      return ".mp4";
    default:
      return "";
  }
  switch (n.deviceKind) {
    case 6:
      // The order matters: YUX wins over the private bit, and the private bit wins over PELAR,
      // which gets ".pf" only without it.
      if (Is(n, u"YUX")) return ".Qyux";
      if (PrivateBit(n)) return kf();
      return Is(n, u"PELAR") ? ".pf" : ".264";
    case 3: {
      const uint32_t high = U32(n, kHighTypeAt), low = U32(n, kLowTypeAt);
      // The second low value counts as standard for TORVA alone. With high 0x4B580305 and low
      // 0x120105, TORVA gets ".264" when the private bit is clear, and an empty edition gets
      // ".kf".
      const bool standard = high == 0x4B580305 && (low == 0x2120105 || (Is(n, u"TORVA") && low == 0x120105));
      if (Is(n, u"PELAR")) return ".pf";
      if (Is(n, u"VELMORA")) return kf();
      if (standard) return PrivateBit(n) ? kf() : ".264";
      return Is(n, u"YUX") ? ".Qyux" : kf();
    }
    case 4:
      if (Is(n, u"YUX")) return ".Qyux";
      return local && Is(n, u"PELAR") ? ".pf" : kf();
    default:
      return "";
  }
}

std::string DownloadExtension(const DownloadNaming& n, bool& privateFormat) {
  return RecordExtension(DeviceOf(n), false, privateFormat);
}

std::string IpChannelText(const RecordDevice& d, long long number, const char* prefix) {
  const int analog = le::U8(d.deviceInfo.data(), d.deviceInfo.size(), kAnalogChNumAt);
  // With 4 analog channels, number 4 gives an empty text and number 6 gives "CH02" after the
  // prefix.
  if (d.deviceKind != 6 || number <= analog) return "";
  return Format("%sCH%02lld", prefix, number - analog);
}

DownloadName MakeDownloadName(const DownloadNaming& n) {
  // Counted in 64 bits: a page's channel may be the largest int.
  const long long number = n.channel + 1LL;
  const bool travendor = Is(n, u"TRAVENDOR");
  std::string text;
  // The long form writes the end with its date. It is used for TRAVENDOR only, when the page gave
  // a name or the device is of kind 4.
  bool longForm = false;
  if (n.chnName.empty()) {
    text = IpChannelText(DeviceOf(n), number, "IP ");
    if (text.empty() && n.deviceKind == 4 && travendor) {
      text = Format("IPCH%02lld", number);
      longForm = true;
    } else if (text.empty()) {
      text = Format("CH%02lld", number);
    }
  } else {
    text = CleanPathComponent(n.chnName);
    longForm = travendor;
  }
  const RecordTime& b = n.begin;
  const RecordTime& e = n.end;
  std::string times = Format("_%04d%02d%02d%02d%02d%02d_", b.Year, b.Month, b.Day, b.Hour, b.Minute, b.Second);
  times += longForm ? Format("%04d%02d%02d%02d%02d%02d", e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second)
                    : Format("%02d%02d%02d", e.Hour, e.Minute, e.Second);
  DownloadName out;
  out.path = n.downFolder + "\\" + CleanPathComponent(n.ipFolder) + "\\" + text + times +
             DownloadExtension(n, out.privateFormat);
  return out;
}
