/*
 * Checks device profiles from their JSON text through to a login over the simulated network. Some
 * cases call the parser and the field writers directly. Others load a profile into the
 * process-wide device set, log in through the KxNet calls and read the outcome from a Recorder
 * that gathers statuses and messages. Because the tests share that set, KxNetTestReset brings it
 * back to its starting content before a login test or after a test that added devices. Callbacks
 * arrive asynchronously, so a test waits for a status or message count before it looks at the
 * values.
 */
#include "kxnet/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include "kxnet/NetTestSupport.h"
#include "sdk/LeBytes.h"

using namespace kxnettest;

namespace {

TEST(ProfileTest, TheBuiltInRecorderLoadsAndTakesItsAdmin) {
  kxnet::DeviceProfile profile;
  std::string error;
  ASSERT_TRUE(kxnet::ParseProfile(std::string(kxnet::DefaultProfileText()), profile, error)) << error;
  EXPECT_EQ("127.0.0.1", profile.address);
  EXPECT_EQ(6000u, profile.port);
  EXPECT_EQ(16, profile.channels);
  EXPECT_EQ(4, profile.kind);
  // Byte 166 of the device info block holds the channel count and has to agree with `channels`.
  // The same byte is checked again below, as the client receives it after the login.
  EXPECT_EQ(16, le::U8(profile.deviceInfo.data(), profile.deviceInfo.size(), 166));

  KxNetTestReset();
  Recorder r;
  ConnectionParam p{};
  p.Address = "127.0.0.1";
  p.Port = 6000;
  p.UserName = "admin";
  // Taken from the parsed profile, so the login follows the built-in text. The pointer stays valid
  // because `profile` outlives both connections.
  p.Password = profile.accounts[0].password.c_str();
  p.AutoReconnect = 1;
  // The callbacks are static, so User is what ties them to this Recorder. It has to stay alive
  // while the link is open.
  p.User = &r;
  p.MessageCallback = &Recorder::Message;
  p.StatusCallback = &Recorder::Status;
  KxHandle h = KxNetConnectionStartEx(&p);
  ASSERT_TRUE(r.WaitStatusCount(1));
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_LOGGED_IN}, r.Statuses());
  uint8_t info[KXNET_DEVICE_INFO_SIZE];
  ASSERT_EQ(1, KxNetGetDevInfo(h, info, sizeof info));
  EXPECT_EQ(16, info[166]);
  // The follow-up commands of a recorder bring its status and channel list.
  SimpleCmdParam channels{890, 611, nullptr, 0}, status{890, 610, nullptr, 0};
  // Sent in this order because the checks below expect the 611 answer in messages[0] and the 610
  // answer in messages[1].
  KxNetSimpleCmd(h, &channels);
  KxNetSimpleCmd(h, &status);
  ASSERT_TRUE(r.WaitFor([&] { return r.messages.size() >= 2; }));
  EXPECT_EQ(611, r.messages[0].first);
  const auto& list = r.messages[0].second;
  EXPECT_EQ(16u * 312u, list.size());
  EXPECT_EQ(312u, le::U32(list.data(), list.size(), 0));
  // The list is 16 records of 312 bytes, 4992 in total. The last record starts at 15 * 312 = 4680,
  // and its byte 45 (offset 4725) holds 15, the channel's index counted from 0.
  EXPECT_EQ(15, le::U8(list.data(), list.size(), 15 * 312 + 45));
  EXPECT_EQ(610, r.messages[1].first);
  EXPECT_EQ(2220u, r.messages[1].second.size());
  // Stopped before `h` is assigned again below, or the first link could no longer be reached to
  // close it.
  KxNetConnectionStop(&h);

  // The same recorder by its P2P device ID, as a P2P login passes it.
  Recorder p2p;
  p.Address = profile.p2pId.c_str();
  p.Port = 0;
  p.P2pType = 4;
  // `p` is reused with its user name and password. A fresh Recorder keeps the first link's
  // statuses out of this login's list.
  p.User = &p2p;
  h = KxNetConnectionStartEx(&p);
  ASSERT_TRUE(p2p.WaitStatusCount(1));
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_LOGGED_IN}, p2p.Statuses());
  KxNetConnectionStop(&h);
}

TEST(ProfileTest, BadProfilesAreRefusedWithAReason) {
  // `says`: what the reason must name, where the row shows more than a refusal.
  struct Bad {
    const char* text;
    const char* says = "";
  };
  // Several rows sit just past a limit. A u32 at 1230 would need bytes up to 1233 of a 1232-byte
  // block, and a u32 at 6 would run to byte 9 of an 8-byte record. 70000 fits neither a port nor a
  // 16-bit message code, and "abc" has an odd number of hex digits.
  const Bad cases[] = {
      {"not json"},
      {"[]"},
      {R"({"port": 1})"},
      {R"({"address": "a", "port": 70000})"},
      {R"({"address": "a", "port": "1"})"},
      {R"({"address": "a", "port": 1, "channels": 300})"},
      {R"({"address": "a", "port": 1, "accounts": [{"user": "x"}]})"},
      {R"({"address": "a", "port": 1, "deviceInfo": {"NoSuchField": 1}})"},
      {R"({"address": "a", "port": 1, "deviceInfo": {"DeviceName": 5}})"},
      {R"({"address": "a", "port": 1, "deviceInfoFields": [{"at": 1230, "u32": 1}]})"},
      {R"({"address": "a", "port": 1, "params": [{"type": 1, "itemSize": 2}]})"},
      {R"({"address": "a", "port": 1, "params": [{"type": 1, "itemSize": 8, "item": [{"at": 6, "u32": 1}]}]})"},
      {R"({"address": "a", "port": 1, "params": [{"type": 1, "itemSize": 8, "item": [{"at": 0, "hex": "abc"}]}]})"},
      {R"({"address": "a", "port": 1, "params": [{"type": 1, "itemSize": 8, "item": [{"at": 0}]}]})"},
      {R"({"address": "a", "port": 1, "params": [7]})"},
      {R"({"address": "a", "port": 1, "pushes": [{"message": 70000}]})"},
      {R"({"address": "a", "port": 1, "pushes": [{"nothing": 1}]})"},
      {R"({"address": "a", "port": 1, "replies": [5]})"},
      // A stall of a channel the device does not have (they count from 0).
      {R"({"address": "a", "port": 1, "channels": 4, "liveStalls": [{"channel": 4, "ms": 10}]})",
       R"("liveStalls" "channel" 4 is not below the device's "channels" (4))"},
      {R"({"address": "a", "port": 1, "channels": 4, "liveStalls": [{"ms": 10}, {"channel": 255, "ms": 10}]})",
       R"("liveStalls" "channel" 255)"},
      {R"({"address": "a", "port": 1, "liveStalls": [{"channel": 0, "ms": 10}]})", R"("channels" (0))"},
      {R"({"address": "a", "port": 1, "channels": 4,
           "records": {"stalls": [{"channel": 17, "at": "2024-02-01 08:00:00", "ms": 10}]}})",
       R"(records "stalls" "channel" 17)"},
      // A link drop needs both its start and its span, each within its range.
      {R"({"address": "a", "port": 1, "linkDrops": {"after": 1, "ms": 1}})", R"("linkDrops" must be an array)"},
      {R"({"address": "a", "port": 1, "linkDrops": [{"ms": 10}]})", R"("after" of 1 to 3600000)"},
      {R"({"address": "a", "port": 1, "linkDrops": [{"after": 10}]})", R"("ms" of 1 to 600000)"},
      {R"({"address": "a", "port": 1, "linkDrops": [{"after": 0, "ms": 10}]})", R"("linkDrops")"},
      {R"({"address": "a", "port": 1, "linkDrops": [{"after": 3600001, "ms": 10}]})", R"("linkDrops")"},
      {R"({"address": "a", "port": 1, "linkDrops": [{"after": 10, "ms": 0}]})", R"("linkDrops")"},
      {R"({"address": "a", "port": 1, "linkDrops": [{"after": 10, "ms": 600001}]})", R"("linkDrops")"},
      {R"({"address": "a", "port": 1, "linkDrops": [{"after": "10", "ms": 10}]})", R"("linkDrops")"},
      {R"({"address": "a", "port": 1, "linkDrops": [{"after": 10, "ms": 10}, 5]})", R"("linkDrops")"},
      // A flag file is named by an absolute path.
      {R"({"address": "a", "port": 1, "awayWhile": "away"})", R"("awayWhile" must be an absolute path)"},
      {R"({"address": "a", "port": 1, "awayWhile": 5})", R"("awayWhile" must be an absolute path)"},
      {R"({"address": "a", "port": 1, "refuseWhile": ""})", R"("refuseWhile" must be an absolute path)"},
      // So is a record segment's.
      {R"({"address": "a", "port": 1, "channels": 4, "records": {"segments": [
           {"channel": 3, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 09:00:00"},
           {"channel": 4, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 09:00:00"}]}})",
       R"(records "segments" "channel" 4 is not below the device's "channels" (4))"},
      {R"({"address": "a", "port": 1, "records": {"segments": [
           {"channel": 0, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 09:00:00"}]}})",
       R"(records "segments" "channel" 0 is not below the device's "channels" (0))"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.text);
    EXPECT_EQ(0, KxNetTestAddProfile(bad.text));
    EXPECT_STRNE("", KxNetTestProfileError());
    // An empty `says` is found at position 0 of any text, so rows without one pass here and rely
    // on the check above for a reason that isn't empty.
    EXPECT_NE(std::string::npos, std::string(KxNetTestProfileError()).find(bad.says)) << KxNetTestProfileError();
  }
  // A null text is refused with 0 like a bad one.
  EXPECT_EQ(0, KxNetTestAddProfile(nullptr));
  // The ends of the link drops' ranges are taken.
  EXPECT_EQ(
      1, KxNetTestAddProfile(
             R"({"address": "a", "port": 1, "linkDrops": [{"after": 1, "ms": 1}, {"after": 3600000, "ms": 600000}]})"))
      << KxNetTestProfileError();
  // Removes the device that the accepted profile just added, so later tests start without it.
  KxNetTestReset();
}

TEST(ProfileTest, FieldWritersPutLittleEndianBytes) {
  // Exactly as long as the writers reach: the repeat ends at 18 + 2 * 3 = 24. Starting from zeros
  // shows which bytes are left alone.
  std::vector<uint8_t> rec(24, 0);
  std::string error;
  ASSERT_TRUE(kxnet::ApplyFields(Parse(R"([
    {"at": 0, "u32": 305419896}, {"at": 4, "u16": 4660}, {"at": 6, "u8": 255},
    {"at": 7, "i32": -2}, {"at": 11, "text": "abcdef", "width": 3},
    {"at": 14, "hex": "0aFF"}, {"at": 16, "bytes": [1, 2]},
    {"repeat": {"count": 2, "stride": 3, "at": 18, "indexAt": 1, "indexWidth": 1,
                "fields": [{"at": 0, "u8": 9}]}}
  ])"),
                                 rec, error))
      << error;
  // 305419896 is 0x12345678, so its low byte 0x78 comes first, and -2 becomes FE FF FF FF at the
  // odd offset 7. The text is cut to its width of 3. The repeat writes 9 at 18 and 21, with the
  // running index 0 and 1 one byte further on; bytes 20 and 23 stay zero.
  EXPECT_EQ((std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a',
                                  'b',  'c',  0x0A, 0xFF, 1,    2,    9,    0,    0,    9,    1,    0}),
            rec);
}

TEST(ProfileTest, ProfileFilesFromTheEnvironment) {
  // The process ID keeps test runs going on at the same time from sharing one file.
  std::string path = ::testing::TempDir() + "kxnet_profiles_" + std::to_string(getpid()) + ".json";
  {
    // The inner block closes the stream, which flushes the file before the reset below reads it.
    std::ofstream out(path);
    // The second entry gives just an address. The first device must still be usable with that
    // entry beside it.
    out << R"([{"address": "192.0.2.7", "port": 8000, "channels": 1,
               "accounts": [{"user": "op", "password": "file-pw"}]},
              {"address": "bad"}])";
  }
  // Paths are separated by colons. The first one doesn't exist, which must not keep the second
  // from being loaded.
  std::string list = "/no/such/file.json:" + path;
  setenv("KX_DEVICE_PROFILES", list.c_str(), 1);
  // The variable is read during the reset, so it has to be set before this call. It can be cleared
  // straight afterwards, since the login below still finds the device.
  KxNetTestReset();
  unsetenv("KX_DEVICE_PROFILES");
  Recorder r;
  ConnectionParam p{};
  p.Address = "192.0.2.7";
  p.Port = 8000;
  p.UserName = "op";
  p.Password = "file-pw";
  p.User = &r;
  p.StatusCallback = &Recorder::Status;
  KxHandle h = KxNetConnectionStartEx(&p);
  ASSERT_TRUE(r.WaitStatusCount(1));
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_LOGGED_IN}, r.Statuses());
  KxNetConnectionStop(&h);
  KxNetTestReset();  // without the variable the device is gone again
  Recorder again;
  // Without a new Recorder the status of this attempt would land behind the first login's in `r`.
  p.User = &again;
  h = KxNetConnectionStartEx(&p);
  ASSERT_TRUE(again.WaitStatusCount(1));
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_UNREACHABLE}, again.Statuses());
  KxNetConnectionStop(&h);
  std::remove(path.c_str());
}

TEST(ProfileTest, ReplacingOrRemovingADeviceDropsItsLinks) {
  KxNetTestReset();
  // The profile goes in as JSON text and must describe the address, port and account that the
  // login below uses.
  ASSERT_EQ(1, KxNetTestAddProfile(Write(TestProfile()).c_str()));
  Recorder r;
  ConnectionParam p{};
  p.Address = "10.1.1.1";
  p.Port = 7000;
  p.UserName = "admin";
  p.Password = "pw-admin";
  p.User = &r;
  p.StatusCallback = &Recorder::Status;
  KxHandle h = KxNetConnectionStartEx(&p);
  // Waits for the login to finish, so that the removal hits an established link and the next
  // status can be put down to it.
  ASSERT_TRUE(r.WaitStatusCount(1));
  // A device is removed by its address and port together; 1 means that one was found.
  ASSERT_EQ(1, KxNetTestRemoveProfile("10.1.1.1", 7000));
  // The client does nothing to cause this second status: it comes from the device disappearing
  // under the open link.
  ASSERT_TRUE(r.WaitStatusCount(2));
  EXPECT_EQ((std::vector<int>{101, 2}), r.Statuses());
  // The first removal already took the device out, so the same call now finds nothing and answers
  // 0.
  EXPECT_EQ(0, KxNetTestRemoveProfile("10.1.1.1", 7000));
  // The handle outlives the dropped link and is still stopped by its owner, while `r` is alive to
  // take callbacks.
  KxNetConnectionStop(&h);
  KxNetTestReset();
}

}  // namespace
