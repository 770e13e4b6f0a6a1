// The log search and the backup calls of a simulated device: entries and
// the exported block come from its profile, a restored block replaces it.
#include <gtest/gtest.h>

#include <cstring>

#include "kxnet/NetTestSupport.h"
#include "sdk/KxNetBackup.h"
#include "sdk/LeBytes.h"

using namespace kxnettest;

namespace {

struct Got {
  std::vector<uint8_t> bytes;
  int calls = 0;
  static void Log(const void* data, int flag, void* user) {
    auto* got = static_cast<Got*>(user);
    const int32_t count = le::I32(data, 8, 0), size = le::I32(data, 8, 4);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    got->bytes.assign(p, p + 8 + count * size);
    got->calls += flag;
  }
  static void Block(const char* data, int length, void* user) {
    auto* got = static_cast<Got*>(user);
    got->bytes.assign(data, data + length);
    ++got->calls;
  }
};

class LogBackupTest : public NetTest {
 protected:
  void SetUp() override {
    KxNetTestReset();
    Json::Value profile = TestProfile();
    profile["log"] = Parse(R"({"itemSize": 3, "entries": [[{"at": 0, "u8": 7}], [{"at": 2, "u8": 9}]]})");
    profile["backup"] = Parse(R"({"size": 44, "fields": [{"at": 0, "u32": 44}, {"at": 4, "u32": 4},
                                                        {"at": 40, "bytes": [1, 2, 3, 4]}]})");
    ASSERT_EQ(1, KxNetTestAddProfile(Write(profile).c_str())) << KxNetTestProfileError();
    login = Login(recorder);
  }
  Recorder recorder;
  KxHandle login = 0;
};

TEST_F(LogBackupTest, ASearchDeliversTheProfilesEntries) {
  uint8_t query[24] = {0, 5, 4, 3, 2, 1};
  Got got;
  LogQueryParam param{query, &got, &Got::Log};
  ASSERT_EQ(KxNetQueryLog(login, &param), 1);
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.bytes, (std::vector<uint8_t>{2, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 0, 9}));
  EXPECT_EQ(KxNetTestCalls().back().data, std::string(reinterpret_cast<char*>(query), 24));
  EXPECT_EQ(KxNetQueryLog(0, &param), 0);
  EXPECT_EQ(KxNetQueryLog(login, nullptr), 0);
}

TEST_F(LogBackupTest, ARestoredBlockIsExportedNext) {
  Got got;
  BackupExportParam param{&got, &Got::Block};
  ASSERT_EQ(KxNetExportBackupNew(login, &param), 1);
  ASSERT_EQ(got.bytes.size(), 44u);
  EXPECT_EQ(got.bytes[43], 4);

  std::vector<uint8_t> block(KXNET_BACKUP_BLOCK_SIZE, 0);
  le::PutU32(block.data(), block.size(), 0, 42);
  le::PutU32(block.data(), block.size(), 4, 2);
  block[41] = 8;
  ASSERT_EQ(KxNetRemoteParamImportNew(login, block.data()), 1);
  EXPECT_EQ(KxNetTestCalls().back().data.size(), 42u);
  ASSERT_EQ(KxNetExportBackupNew(login, &param), 1);
  EXPECT_EQ(got.bytes, std::vector<uint8_t>(block.begin(), block.begin() + 42));

  // A block whose sizes disagree is not taken.
  le::PutU32(block.data(), block.size(), 4, 3);
  EXPECT_EQ(KxNetRemoteParamImportNew(login, block.data()), 0);
  le::PutU32(block.data(), block.size(), 0, KXNET_BACKUP_BLOCK_SIZE + 1);
  EXPECT_EQ(KxNetRemoteParamImportNew(login, block.data()), 0);
  EXPECT_EQ(KxNetRemoteParamImportNew(login, nullptr), 0);
}

}  // namespace
