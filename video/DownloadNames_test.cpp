// Names and extensions of downloaded recordings, and the record-type maps.
#include "video/DownloadNames.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "sdk/LeBytes.h"
#include "video/RecordTypes.h"

namespace {

// The cases fill this by position, so {6, 0, true} is kind 6, no analog channels and the private
// bit set. Changing the field order would change the cases without an error.
struct Device {
  int kind = 4;
  int analog = 0;
  bool privateBit = false;
  uint32_t high = 0, low = 0;
};

// Writes the fields at the offsets that DownloadNames.cpp reads and leaves the rest zero. The
// offsets are repeated here by hand and must follow any change there.
std::array<uint8_t, 1232> InfoOf(const Device& d) {
  std::array<uint8_t, 1232> info{};
  le::PutU32(info.data(), info.size(), 0, d.low);
  le::PutU32(info.data(), info.size(), 4, d.high);
  le::PutU8(info.data(), info.size(), 245, static_cast<uint8_t>(d.analog));
  le::PutU32(info.data(), info.size(), 464, d.privateBit ? 1u << 30 : 0);
  return info;
}

// The result holds only a span over info, so the array must outlive it. That is why the tests keep
// each record in a local variable instead of passing a temporary.
DownloadNaming Naming(const std::u16string& edition, int fileType, const Device& d,
                      const std::array<uint8_t, 1232>& info) {
  DownloadNaming n;
  n.edition = edition;
  n.recFileType = fileType;
  n.downFolder = "D:\\Down";
  n.ipFolder = "192.168.1.10";
  n.deviceKind = d.kind;
  n.deviceInfo = info;
  n.begin = RecordTime{2024, 2, 1, 8, 0, 0, 0};
  n.end = RecordTime{2024, 2, 1, 9, 30, 0, 0};
  return n;
}

// Each row isolates one choice: the fixed types, then each device kind with the editions and the
// private bit that change its result. The PELAR rows for kind 6 show that the private bit wins
// over the edition.
TEST(DownloadNames, ExtensionsByEditionFileTypeAndDevice) {
  const uint32_t kStdHigh = 0x4B580305;
  struct Case {
    const char16_t* edition;
    int fileType;
    Device device;
    const char* ext;
  } cases[] = {
      {u"", 2, {6}, ".avi"},
      {u"", 4, {3}, ".mp4"},
      {u"", 3, {4}, ""},
      {u"", 0, {4}, ""},
      {u"", 1, {6}, ".264"},
      {u"YUX", 1, {6}, ".Qyux"},
      {u"", 1, {6, 0, true}, ".kf"},
      {u"PELAR", 1, {6}, ".pf"},
      {u"PELAR", 1, {6, 0, true}, ".kf"},
      {u"PELAR", 1, {3}, ".pf"},
      {u"VELMORA", 1, {3}, ".kf"},
      {u"", 1, {3, 0, false, kStdHigh, 0x2120105}, ".264"},
      {u"", 1, {3, 0, true, kStdHigh, 0x2120105}, ".kf"},
      {u"", 1, {3, 0, false, kStdHigh, 0x120105}, ".kf"},  // not standard outside Torva
      {u"TORVA", 1, {3, 0, false, kStdHigh, 0x120105}, ".264"},
      {u"YUX", 1, {3}, ".Qyux"},
      {u"", 1, {3}, ".kf"},
      {u"YUX", 1, {4}, ".Qyux"},
      {u"PELAR", 1, {4}, ".kf"},
      {u"", 1, {4}, ".kf"},
      {u"", 1, {5}, ""},
      {u"yux", 1, {6}, ".264"},  // editions compare exactly
  };
  for (const Case& c : cases) {
    auto info = InfoOf(c.device);
    bool priv = false;
    EXPECT_EQ(DownloadExtension(Naming(c.edition, c.fileType, c.device, info), priv), c.ext)
        << c.fileType << " kind " << c.device.kind;
    // The flag must be true for ".kf" and false for every other extension, the empty one included.
    EXPECT_EQ(priv, std::string(c.ext) == ".kf");
  }
}

// The device has 4 analog channels. Channel 0 is number 1 and stays "CH01"; channel 5 is number 6,
// and 6 - 4 gives "IP CH02".
TEST(DownloadNames, ChannelTextAndNameForms) {
  Device kind6{6, 4};
  auto info = InfoOf(kind6);
  DownloadNaming n = Naming(u"", 1, kind6, info);
  EXPECT_EQ(MakeDownloadName(n).path, "D:\\Down\\192.168.1.10\\CH01_20240201080000_093000.264");
  n.channel = 5;
  EXPECT_EQ(MakeDownloadName(n).path, "D:\\Down\\192.168.1.10\\IP CH02_20240201080000_093000.264");
  // The page's channel at the ends of int: numbered within 64 bits.
  struct Edge {
    int channel, kind;
    const char* text;
  } edges[] = {
      {INT_MAX, 6, "IP CH2147483644"}, {INT_MAX, 4, "CH2147483648"}, {INT_MIN, 6, "CH-2147483647"}, {-1, 6, "CH00"}};
  // INT_MAX becomes 2147483648; kind 6 takes off its 4 analog channels and kind 4 does not.
  // INT_MIN + 1 is not above 4, so it keeps the plain form with its minus sign.
  for (const Edge& e : edges) {
    Device d{e.kind, 4};
    auto edgeInfo = InfoOf(d);
    DownloadNaming edge = Naming(u"", 1, d, edgeInfo);
    edge.channel = e.channel;
    const std::string path = MakeDownloadName(edge).path;
    const std::string name = path.substr(path.rfind('\\') + 1);
    // These channel texts contain no underscore, so the first one in the file name is where the
    // times begin.
    EXPECT_EQ(name.substr(0, name.find('_')), e.text) << e.channel;
  }

  Device kind4{4};
  auto info4 = InfoOf(kind4);
  // For this edition a kind-4 device gets "IPCH" and an end time with its date, and a name from
  // the page keeps that long end.
  DownloadNaming t = Naming(u"TRAVENDOR", 4, kind4, info4);
  EXPECT_EQ(MakeDownloadName(t).path, "D:\\Down\\192.168.1.10\\IPCH01_20240201080000_20240201093000.mp4");
  t.chnName = "Gate";
  EXPECT_EQ(MakeDownloadName(t).path, "D:\\Down\\192.168.1.10\\Gate_20240201080000_20240201093000.mp4");
  // With the edition cleared the same name stays, but the end shrinks to hour, minute and second.
  t.edition = u"";
  EXPECT_EQ(MakeDownloadName(t).path, "D:\\Down\\192.168.1.10\\Gate_20240201080000_093000.mp4");
}

// Checks the cleaning alone and then within a whole path, where neither the folder nor the channel
// name may add a level or climb out of one.
TEST(DownloadNames, NamesFromThePageAndTheLoginStayOneComponent) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"..", "_"},
               {".", "_"},
               {"..\\..\\Windows", ".._.._Windows"},
               {"a/b:c*?\"<>|", "a_b_c______"},
               {"C:", "C_"},
               {"tab\there", "tab_here"},
               {"Hof Süd", "Hof Süd"},
               {"", "_"}};  // empty gets a name too
  for (const Case& c : cases) EXPECT_EQ(CleanPathComponent(c.in), c.out) << c.in;

  Device kind4{4};
  auto info = InfoOf(kind4);
  DownloadNaming n = Naming(u"", 4, kind4, info);
  // A folder of ".." becomes "_" as a whole. In the channel name only the separators change, since
  // dots inside a longer name do no harm.
  n.ipFolder = "..";
  n.chnName = "..\\..\\evil";
  const std::string path = MakeDownloadName(n).path;
  EXPECT_EQ(path, "D:\\Down\\_\\.._.._evil_20240201080000_093000.mp4");
}

// Covers both ends of the index form, where 20 and -1 give 0, and indexes that share a result,
// such as 5 and 6. In the mask form bits 9 and 14 set together give the single value 128.
TEST(RecordTypes, IndexAndMaskForms) {
  const std::pair<int64_t, int32_t> byIndex[] = {{0, -1}, {1, 1},      {3, 4},           {5, 16}, {6, 16},
                                                 {7, 32}, {18, 65536}, {19, 0x7FFFFFFF}, {20, 0}, {-1, 0}};
  for (auto [index, bits] : byIndex) EXPECT_EQ(MapRecordType(index), bits) << index;
  const std::pair<uint32_t, int32_t> byMask[] = {
      {0, 0},          {0x21, -1},    {1u << 3, 2},     {1u << 6, 8},  {1u << 11, 64},
      {1u << 16, 512}, {1u << 17, 0}, {1u << 21, 8192}, {1u << 22, 0}, {(1u << 9) | (1u << 14), 128}};
  for (auto [mask, bits] : byMask) EXPECT_EQ(MapRecordTypeMask(mask), bits) << mask;
  EXPECT_EQ(RecordTypeFor(1, 0x21, true), -1);  // the mask form whatever the device
  EXPECT_EQ(RecordTypeFor(0, 7, true), 7);      // UI type '2' or '4': the page's value
  EXPECT_EQ(RecordTypeFor(0, 7, false), 32);
}

}  // namespace
