// The parameter backup: the file holds exactly the data part of the block
// the device delivered, the proposed name is a plain name or nothing, and an
// import sends a block only when it is whole.
#include "param/system/CGetSetParam.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stop_token>

#include "param/system/SystemTestSupport.h"
#include "platform/Dialogs.h"
#include "testing/Eventually.h"
#include "testing/PageHarness.h"
#include "testing/TempDrive.h"

using namespace systest;

namespace {

Bytes DataOf(size_t n, uint8_t seed) {
  Bytes d(n);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(seed + i * 7);
  return d;
}

// The block a device delivers: its header words as given, a name of up to
// 32 bytes and `data`.
Json::Value Backup(uint32_t length, const std::string& name, const Bytes& data) {
  Json::Value b(Json::objectValue);
  b["size"] = static_cast<Json::UInt>(40 + data.size());
  Json::Value f(Json::arrayValue);
  f.append(J(R"({"at":0})"));
  f[0]["u32"] = static_cast<Json::UInt>(40 + data.size());
  f.append(J(R"({"at":4})"));
  f[1]["u32"] = length;
  f.append(J(R"({"at":8})"));
  f[2]["text"] = name;
  f[2]["width"] = 32;
  f.append(J(R"({"at":40})"));
  f[3]["hex"] = Hex(data.data(), data.size());
  b["fields"] = f;
  return b;
}

Json::Value WithBackup(const Json::Value& backup) {
  Json::Value extra(Json::objectValue);
  extra["backup"] = backup;
  return extra;
}

std::optional<Bytes> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Backups : ::testing::Test {
  void SetUp() override { SetDialogProvider(dialogs); }
  void TearDown() override { SetDialogProvider(nullptr); }
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  TempDrive drive;
};

TEST_F(Backups, AnExportWritesTheDataPartIntoTheChosenFile) {
  const Bytes data = DataOf(3000, 1);
  struct Case {
    const char* name;
    uint32_t length;  // the header's data length
    std::string deviceName;
    std::optional<std::u16string> chosen;
    const char* answer;
    size_t written;  // bytes in the file; 0: no file
    std::u16string proposed;
  };
  const std::u16string longName(32, u'n');
  const Case cases[] = {
      {"whole", 3000, "cfg.bin", u"C:\\out.bin", "suc", 3000, u"C:\\backup\\cfg.bin"},
      {"header longer than the delivery", 5000, "cfg.bin", u"C:\\out.bin", "suc", 3000, u"C:\\backup\\cfg.bin"},
      {"shorter header", 10, "cfg.bin", u"C:\\out.bin", "suc", 10, u"C:\\backup\\cfg.bin"},
      {"a name that climbs", 3000, "../x", u"C:\\out.bin", "suc", 3000, u"C:\\backup"},
      {"a name without terminator", 3000, std::string(32, 'n'), u"C:\\out.bin", "suc", 3000,
       u"C:\\backup\\" + longName},
      {"cancelled", 3000, "cfg.bin", std::nullopt, "err", 0, u"C:\\backup\\cfg.bin"},
      {"not writable", 3000, "cfg.bin", u"C:\\missing\\out.bin", "err", 0, u"C:\\backup\\cfg.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(drive.OnC("out.bin"));
    dialogs->Answer(c.chosen);
    Device d(161121, Json::Value(Json::arrayValue), WithBackup(Backup(c.length, c.deviceName, data)));
    EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(R"({"filePath":"C:\\backup"})"))), c.answer);
    const DialogRequest asked = dialogs->Requests().back();
    EXPECT_EQ(asked.kind, DialogRequest::Kind::SaveFile);
    EXPECT_EQ(asked.title, u"Please input the param file name");
    EXPECT_EQ(asked.filter, u"Kx Param File (*)||");
    EXPECT_EQ(asked.initialPath, c.proposed);
    std::optional<Bytes> file = FileBytes(drive.OnC("out.bin"));
    EXPECT_EQ(file.has_value(), c.written != 0);
    if (file && c.written) { EXPECT_EQ(*file, Bytes(data.begin(), data.begin() + c.written)); }
    EXPECT_FALSE(std::filesystem::exists(drive.OnC("missing")));
  }
}

TEST_F(Backups, AnExportWithoutFolderOrDeliveryAnswersErr) {
  Device d(161121, Json::Value(Json::arrayValue), WithBackup(Backup(3, "a", DataOf(3, 1))));
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(R"({"filePath":""})"))), "err");
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J("[]"))), "err");
  EXPECT_EQ(KxNetTestCallCount("KxNetExportBackupNew"), 0);
  KxNetTestInjectResult("KxNetExportBackupNew", 0);
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(R"({"filePath":"C:\\b"})"))), "err");
  EXPECT_TRUE(dialogs->Requests().empty());
  // The filter the page names.
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(R"({"filePath":"C:\\b","fileType":"Backup (*.bin)|*.bin||"})"))), "err");
  ASSERT_EQ(dialogs->Requests().size(), 1u);
  EXPECT_EQ(dialogs->Requests()[0].filter, u"Backup (*.bin)|*.bin||");
}

Json::Value Import(const std::string& path, const std::string& name) {
  Json::Value v(Json::objectValue);
  v["filePath"] = path;
  v["fileName"] = name;
  return v;
}

TEST_F(Backups, AnImportSendsTheFileWholeOrNothing) {
  Device d(161121, Json::Value(Json::arrayValue), WithBackup(Backup(3, "a", DataOf(3, 9))));
  auto* page = static_cast<CGetSetParam*>(d.page.get());
  // Nothing held yet: a nameless import has no block to send.
  EXPECT_EQ(page->Set(d.Call(), Import("", "")), ParamResultFailed);
  EXPECT_EQ(KxNetTestCallCount("KxNetRemoteParamImportNew"), 0);

  const Bytes most = DataOf(393216, 3);
  std::ofstream(drive.OnC("most.bin"), std::ios::binary).write(reinterpret_cast<const char*>(most.data()), most.size());
  ASSERT_EQ(page->Set(d.Call(), Import("C:\\most.bin", "params-of-the-front-door-camera-2024")), ParamResultDone);
  const KxNetTestCall sent = KxNetTestCalls().back();
  ASSERT_EQ(sent.name, "KxNetRemoteParamImportNew");
  ASSERT_EQ(sent.data.size(), 393256u);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(sent.data.data());
  EXPECT_EQ(le::U32(b, 40, 0), 393256u);
  EXPECT_EQ(le::U32(b, 40, 4), 393216u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 8, 32), "params-of-the-front-door-camera-");
  EXPECT_EQ(Bytes(b + 40, b + 393256), most);

  const Bytes held = page->Block();
  const Bytes over = DataOf(393217, 4);
  std::ofstream(drive.OnC("over.bin"), std::ios::binary).write(reinterpret_cast<const char*>(over.data()), over.size());
  // A file outside the drives, named as the host names it or by a path that
  // climbs to it, is one that cannot be opened.
  const std::string host = drive.root + "/host.bin";
  std::ofstream(host, std::ios::binary) << "host";
  std::string climbing;
  for (int i = 0; i < 40; ++i) climbing += "../";
  climbing += host.substr(1);
  for (const std::string& path : {std::string("C:\\over.bin"), std::string("C:\\none.bin"), std::string("C:\\"), host,
                                  climbing, std::string("C:\\..\\host.bin")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(page->Set(d.Call(), Import(path, "x")), ParamResultFailed);
    EXPECT_EQ(page->Block(), held);
  }
  EXPECT_EQ(KxNetTestCallCount("KxNetRemoteParamImportNew"), 1);
  // A nameless import sends the block held.
  EXPECT_EQ(page->Set(d.Call(), Import("C:\\most.bin", "")), ParamResultDone);
  EXPECT_EQ(KxNetTestCalls().back().data, sent.data);
  KxNetTestInjectResult("KxNetRemoteParamImportNew", 0);
  EXPECT_EQ(page->Set(d.Call(), Import("", "")), ParamResultFailed);
}

TEST_F(Backups, ANamelessImportAfterAnExportSendsTheDeliveredBlock) {
  const Bytes data = DataOf(100, 5);
  Device d(161121, Json::Value(Json::arrayValue), WithBackup(Backup(100, "cfg", data)));
  dialogs->Answer(std::nullopt);
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(R"({"filePath":"C:\\b"})"))), "err");
  ASSERT_EQ(d.page->Set(d.Call(), Import("", "")), ParamResultDone);
  const std::string sent = KxNetTestCalls().back().data;
  ASSERT_EQ(sent.size(), 140u);
  EXPECT_EQ(Bytes(sent.begin() + 40, sent.end()), data);
  EXPECT_EQ(sent.substr(8, 4), std::string("cfg\0", 4));

  // A block whose header claims more than was delivered is not sent back.
  Device partial(161121, Json::Value(Json::arrayValue), WithBackup(Backup(5000, "cfg", data)));
  dialogs->Answer(std::nullopt);
  partial.page->QueryJson(partial.Call(), J(R"({"filePath":"C:\\b"})"));
  EXPECT_EQ(partial.page->Set(partial.Call(), Import("", "")), ParamResultFailed);
  EXPECT_EQ(KxNetTestCallCount("KxNetRemoteParamImportNew"), 0);
}

// A dialog that stays open until the test closes it or its asker cancels
// it; a guard in real time ends a wait that nothing would end.
class HeldDialog : public DialogProvider {
 public:
  std::optional<std::u16string> Show(const DialogRequest& request) override {
    std::unique_lock<std::mutex> lock(m_mu);
    m_open = true;
    m_cv.notify_all();
    if (!m_cv.wait_for(lock, request.cancel, kEventuallyGuard, [&] { return m_closed; })) {
      (request.cancel.stop_requested() ? m_cancelled : m_abandoned) = true;
      return std::nullopt;
    }
    return m_answer;
  }
  bool WaitOpen() {
    std::unique_lock<std::mutex> lock(m_mu);
    return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_open; });
  }
  void Close(std::u16string answer) {
    std::lock_guard<std::mutex> lock(m_mu);
    m_answer = std::move(answer);
    m_closed = true;
    m_cv.notify_all();
  }
  bool Cancelled() {
    std::lock_guard<std::mutex> lock(m_mu);
    return m_cancelled;
  }
  bool Abandoned() {
    std::lock_guard<std::mutex> lock(m_mu);
    return m_abandoned;
  }

 private:
  std::mutex m_mu;
  std::condition_variable_any m_cv;
  bool m_open = false, m_closed = false, m_cancelled = false, m_abandoned = false;
  std::u16string m_answer;
};

// A page logged in through the control to a device whose backup block
// holds `data` under the name cfg.bin; the save dialog stays open until the
// test closes it.
struct BackupEndToEnd : ::testing::Test {
  void SetUp() override {
    SetDialogProvider(dialog);
    KxNetTestReset();
    ASSERT_EQ(KxNetTestAddProfile(JsonWrite(Device::Profile(Params({Block(521, Sized(24))}),
                                                            WithBackup(Backup(2000, "cfg.bin", data)), 4))
                                      .c_str()),
              1);
    page = std::make_unique<PageHarness>();
    ASSERT_NO_FATAL_FAILURE(paramtest::LogInThroughControl(*page));
  }
  void TearDown() override {
    page.reset();
    SetDialogProvider(nullptr);
    KxNetTestReset();
  }
  // Asks for the export into C:\b; true once its save dialog is open.
  bool ExportAsked() {
    return page->Send(
               R"({"MainType":33,"Data":{"Page":161121,"Type":0,"SubType":900,"Param":{"filePath":"C:\\b"}}})") ==
               "0" &&
           dialog->WaitOpen();
  }
  TempDrive drive;
  std::shared_ptr<HeldDialog> dialog = std::make_shared<HeldDialog>();
  const Bytes data = DataOf(2000, 8);
  std::unique_ptr<PageHarness> page;
};

TEST_F(BackupEndToEnd, AnExportThroughTheControlAnswersSucOnceTheFileIsWritten) {
  ASSERT_TRUE(ExportAsked());
  // The user-interface thread does not wait behind the open dialog.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(page->Send(R"({"MainType":106,"Data":{"saveType":2000,"pswVal":"{}","nPage":521}})"),
            "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  dialog->Close(u"C:\\out.bin");
  auto got = page->WaitEventContaining("\"SubType\":34");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, "{\"Data\":{\"Page\":161121,\"ParamData\":\"suc\"},\"MainType\":5,\"SubType\":34}\n");
  EXPECT_EQ(FileBytes(drive.OnC("out.bin")), data);
  // With the dialog closed, the synchronous write is served again.
  EXPECT_EQ(page->Send(R"({"MainType":106,"Data":{"saveType":2000,"pswVal":"{}","nPage":521}})"),
            "{\"Code\":0,\"Data\":\"null\"}\n");
}

// The control's teardown never waits for the person: the save dialog the
// worker waits for ends as a Cancel, and nothing is written.
TEST_F(BackupEndToEnd, ATeardownWhileTheSaveDialogIsOpenEndsItAsACancel) {
  ASSERT_TRUE(ExportAsked());
  page->Send(R"({"MainType":4})");
  EXPECT_TRUE(dialog->Cancelled());
  EXPECT_FALSE(dialog->Abandoned()) << "the teardown waited for the dialog";
  EXPECT_FALSE(std::filesystem::exists(drive.OnC("b/cfg.bin")));
}

}  // namespace
