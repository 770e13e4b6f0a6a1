// Names of local recordings and snapshots: folders, channel texts, the
// Travendor form, extensions by edition, file type and device, and names
// from the page that must stay one path component under the folder.
#include "video/LocalRecordNames.h"

#include <gtest/gtest.h>

#include <array>

#include "sdk/LeBytes.h"

namespace {

// The device facts that the extension and the channel text depend on. A case that gives only {6}
// keeps four analog channels and a clear private bit.
struct Recorder {
  int kind = 6;
  int analog = 4;
  bool privateBit = false;
};

// Builds device information with just two facts in it: the analog channel count as the byte at 245
// and the private format as bit 30 of the word at 464. The kind is not among them and goes to
// RecordDevice separately.
std::array<uint8_t, 1232> RecorderInfo(const Recorder& d) {
  std::array<uint8_t, 1232> info{};
  le::PutU8(info.data(), info.size(), 245, static_cast<uint8_t>(d.analog));
  le::PutU32(info.data(), info.size(), 464, d.privateBit ? 1u << 30 : 0);
  return info;
}

const std::u16string kFolder = u"D:\\Rec";

// Gives the cases a common start: a live pane, channel 1 and one address folder. The parts of the
// time all differ (3, 4, 5, 6, 7), so two swapped fields would show in the expected 20210304 and
// 050607.
LocalRecordNaming Naming(const char16_t* edition, int fileType, int kind, const std::array<uint8_t, 1232>& info) {
  LocalRecordNaming n;
  n.device = RecordDevice{edition, fileType, kind, info};
  n.folder = kFolder;
  n.paneKind = 1;
  n.number = 1;
  n.ipFolder = "192.168.1.10";
  n.time = LocalTime{2021, 3, 4, 5, 6, 7};
  return n;
}

// Follows edition, file type and device through to the full path. With file type 1 and no edition
// the device decides: kind 6 gives .264, or .kf and the private flag once its bit is set, kind 5
// gives no extension, and kind 4 gives .kf without needing the bit.
TEST(LocalRecordNames, FoldersNamesAndExtensions) {
  struct Case {
    const char16_t* edition;
    int fileType;
    Recorder device;
    int paneKind;
    const char* ansi;
    const char* utf8;  // null: as the ANSI path
    bool privateFormat;
  } cases[] = {
      {u"", 4, {6}, 1, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607.mp4", nullptr, false},
      {u"", 2, {3}, 2, "D:\\Rec\\Record\\192.168.1.10\\20210304\\CH01050607.avi", nullptr, false},
      {u"", 1, {5}, 1, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607", nullptr, false},
      {u"", 3, {6}, 1, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607", nullptr, false},
      {u"", 1, {6}, 1, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607.264", nullptr, false},
      {u"", 1, {6, 4, true}, 1, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607.kf", nullptr, true},
      {u"YUX", 1, {4}, 1, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607.Qyux", nullptr, false},
      // Local recordings give Pelar ".pf" on kind 4; downloads do not.
      {u"PELAR", 1, {4}, 1, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607.pf", nullptr, false},
      {u"", 1, {4}, 1, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607.kf", nullptr, true},
      {u"TRAVENDOR",
       4,
       {6},
       1,
       "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607.mp4",
       "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01_20210304050607.mp4",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    const auto info = RecorderInfo(c.device);
    LocalRecordNaming n = Naming(c.edition, c.fileType, c.device.kind, info);
    n.paneKind = c.paneKind;
    const LocalRecordName name = MakeLocalRecordName(n);
    ASSERT_TRUE(name.ok);
    EXPECT_EQ(name.ansiPath, c.ansi);
    // Only the Travendor case has a UTF-8 path of its own; in the others the short and long names
    // are equal.
    EXPECT_EQ(name.utf8Path, c.utf8 ? c.utf8 : c.ansi);
    EXPECT_EQ(name.privateFormat, c.privateFormat);
  }
}

TEST(LocalRecordNames, ChannelTexts) {
  // With eight analog channels, number 10 is the second IP channel, while 8 is still analog and
  // ignores the wireless flag.
  const auto info = RecorderInfo(Recorder{6, 8});
  LocalRecordNaming n = Naming(u"", 4, 6, info);
  struct Case {
    int number;
    bool wireless;
    const char* name;
    const char* text;
  } cases[] = {
      {10, false, "", "IP CH02"},
      {10, true, "", "W-CH02"},
      {8, true, "", "CH08"},
      {10, false, "Gate", "Gate"},
  };
  for (const Case& c : cases) {
    n.number = c.number;
    n.wireless = c.wireless;
    n.channelName = c.name;
    EXPECT_EQ(LocalChannelText(n), c.text) << c.number;
  }
}

TEST(LocalRecordNames, SnapshotExtensionWords) {
  const auto info = RecorderInfo(Recorder{});
  LocalRecordNaming n = Naming(u"", 4, 6, info);
  // The values 2, 7 and -1 check that a type other than 0 and 1 falls to jpg, negative ones
  // included.
  const std::pair<int, const char*> cases[] = {{0, ".bmp"}, {1, ".png"}, {2, ".jpg"}, {7, ".jpg"}, {-1, ".jpg"}};
  for (auto [type, ext] : cases) {
    n.capFileType = type;
    EXPECT_EQ(MakeSnapshotName(n).utf8Path, std::string("D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01050607") + ext);
  }
  // Snapshots take the long form as well, since they share PartsOf with the recordings.
  n.device.edition = u"TRAVENDOR";
  n.capFileType = 0;
  EXPECT_EQ(MakeSnapshotName(n).utf8Path, "D:\\Rec\\Preview\\192.168.1.10\\20210304\\CH01_20210304050607.bmp");
}

// Separators, colons and line breaks become underscores, and a folder text that is empty or only
// dots becomes a single one. Dots within a longer name stay, as in .._.._x, because without
// separators they cannot lead out of the folder.
TEST(LocalRecordNames, HostileNamesAreCleanedOrRefused) {
  const auto info = RecorderInfo(Recorder{});
  struct Case {
    const char* channelName;
    const char* ipFolder;
    const char* path;  // null: refused
  } cases[] = {
      {"..\\..\\x", "192.168.1.10", "D:\\Rec\\Preview\\192.168.1.10\\20210304\\.._.._x050607.mp4"},
      {"a/b", "192.168.1.10", "D:\\Rec\\Preview\\192.168.1.10\\20210304\\a_b050607.mp4"},
      {"con:", "192.168.1.10", "D:\\Rec\\Preview\\192.168.1.10\\20210304\\con_050607.mp4"},
      {"line\nfeed", "..", "D:\\Rec\\Preview\\_\\20210304\\line_feed050607.mp4"},
      {"", "C:\\Windows", "D:\\Rec\\Preview\\C__Windows\\20210304\\CH01050607.mp4"},
      {"", "", "D:\\Rec\\Preview\\_\\20210304\\CH01050607.mp4"},
      {"", ".", "D:\\Rec\\Preview\\_\\20210304\\CH01050607.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channelName);
    LocalRecordNaming n = Naming(u"", 4, 6, info);
    n.channelName = c.channelName;
    n.ipFolder = c.ipFolder;
    const LocalRecordName name = MakeLocalRecordName(n);
    ASSERT_TRUE(name.ok);
    EXPECT_EQ(name.utf8Path, c.path);
    // Cutting four characters removes .mp4 from one path and .bmp from the other, so what remains
    // must be equal.
    EXPECT_EQ(MakeSnapshotName(n).utf8Path.substr(0, name.utf8Path.size() - 4),
              name.utf8Path.substr(0, name.utf8Path.size() - 4));
  }
  // Names no file system takes, and no folder to stay under: refused.
  LocalRecordNaming n = Naming(u"", 4, 6, info);
  n.channelName = std::string(300, 'x');
  EXPECT_FALSE(MakeLocalRecordName(n).ok);
  EXPECT_FALSE(MakeSnapshotName(n).ok);
  n.channelName = std::string(244, 'x');  // with the time and ".mp4": 254 bytes
  EXPECT_TRUE(MakeLocalRecordName(n).ok);
  // An underscore, 14 digits and .mp4 bring the 244 bytes to 263, over the limit of 255.
  n.device.edition = u"TRAVENDOR";  // the long form does not fit
  EXPECT_FALSE(MakeLocalRecordName(n).ok);
  // Started afresh, so that the folder text, one byte over the limit, is the only cause of the
  // refusal.
  n = Naming(u"", 4, 6, info);
  n.ipFolder = std::string(256, 'y');
  EXPECT_FALSE(MakeLocalRecordName(n).ok);
  n = Naming(u"", 4, 6, info);
  // An empty settings folder is no path on a drive, so Join refuses it.
  n.folder.clear();
  EXPECT_FALSE(MakeLocalRecordName(n).ok);
  n = Naming(u"", 4, 6, info);
  n.paneKind = 7;  // a region editor's pane has no folder
  EXPECT_FALSE(MakeLocalRecordName(n).ok);
}

}  // namespace
