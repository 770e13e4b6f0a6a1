// Record search and downloads of a simulated device: what the index finds,
// the order of the answers, and the files downloads leave behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "kxnet/NetTestSupport.h"
#include "recfile/PartRecovery.h"
#include "recfile/RecordProbe.h"
#include "sdk/KxRecordFile.h"
#include "testing/KilledChild.h"

namespace kxnettest {
namespace {

RecordTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return RecordTime{static_cast<uint16_t>(y),
                    static_cast<uint8_t>(mo),
                    static_cast<uint8_t>(d),
                    static_cast<uint8_t>(h),
                    static_cast<uint8_t>(mi),
                    static_cast<uint8_t>(s),
                    0};
}

// What the search and download callbacks saw, in order.
struct Answers {
  // Guards seen, which callbacks may fill while a test reads it. Seen hands out a copy, so checks
  // run without the lock.
  std::mutex mutex;
  std::vector<std::string> seen;
  void Note(std::string s) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(std::move(s));
  }
  std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
  }
  // Until the last answer seen is `last`, with at least `count` seen.
  bool WaitFor(const std::string& last, size_t count = 1) {
    // The count matters where the last text comes more than once: in the day searches "end" is
    // already the third answer of eight. It must be at least 1, which keeps back() off an empty
    // list.
    return Eventually([&] {
      auto s = Seen();
      return s.size() >= count && s.back() == last;
    });
  }
  static std::string Time(const RecordTime& t) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
    return b;
  }
  static void Month(const RecordMonthAnswer* a, void* user) {
    // The first ten characters are the date, as in "2024-02-01"; the time of day is dropped.
    static_cast<Answers*>(user)->Note(Time(a->Day).substr(0, 10));
  }
  static void File(const RecordFileEntry* f, void* user) {
    // A null entry closes a search and is noted as "end", so the tests can see where one search's
    // answers stop.
    static_cast<Answers*>(user)->Note(f ? Time(f->Begin) + "/" + Time(f->End) + " t" + std::to_string(f->Type) + " n" +
                                              std::to_string(f->Size)
                                        : "end");
  }
  static void Fail(int, void* user) { static_cast<Answers*>(user)->Note("fail"); }
  static void Download(int code, int value, int, void* user) {
    // Gives text such as "295:100", code first; the third number is not noted.
    static_cast<Answers*>(user)->Note(std::to_string(code) + ":" + std::to_string(value));
  }
};

class Records : public NetTest {
 protected:
  void SetUp() override {
    KxNetTestReset();
    Json::Value p = TestProfile();
    // The segment without a channel shows up on channel 0 as well as channel 1. It also crosses
    // midnight, so searches of both February 1 and February 2 find it. The exact answers in the
    // tests below rest on these three segments.
    p["records"] = Parse(R"({"days": 0, "downloadSpeed": 50, "segments": [
        {"channel": 1, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 08:00:02", "type": 2},
        {"begin": "2024-02-01 23:59:58", "end": "2024-02-02 00:00:03", "type": 1},
        {"channel": 1, "begin": "2024-02-20 10:00:00", "end": "2024-02-20 10:00:01", "type": 4}]})");
    ASSERT_EQ(1, KxNetTestAddProfile(Write(p).c_str())) << KxNetTestProfileError();
    // mkdtemp writes the folder's real name over the X's, so it needs a string it may change.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxrec-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    dir = tmpl;
  }
  void TearDown() override {
    KxNetTestReset();
    std::filesystem::remove_all(dir);
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory is listed in no set order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Starts a download into the file called name. The name is copied into a zeroed block without a
  // length check, so it must be shorter than 512 bytes to keep its closing zero. The block and the
  // request last only until this returns, but the callbacks go on writing to a, which must outlive
  // the download.
  KxHandle ByFile(KxHandle login, Answers& a, const std::string& name, const RecordFileEntry& file, int channel = 1) {
    std::vector<char> block(512, 0);
    std::copy(name.begin(), name.end(), block.begin());
    uint8_t back[KXNET_BACK_INFO_SIZE] = {'B', 'a', 'c', 'k', 'I', 'n', 'f', 'o'};
    DownloadByFileParam p = ByFileRequest(channel, file, block, &Answers::Download, &a);
    p.BackInfo = back;
    return KxNetStartDownloadByFile(login, &p);
  }
  std::string dir;
};

TEST_F(Records, DaySearchesAnswerInTheOrderSent) {
  Recorder r;
  KxHandle login = Login(r);
  Answers a;
  auto day = [&](int channel, int32_t type) {
    RecordDayQuery q{};
    q.Channel = channel;
    q.RecordType = type;
    q.Begin = T(2024, 2, 1);
    q.End = T(2024, 2, 1, 23, 59, 59);
    q.FileCallback = &Answers::File;
    q.FailCallback = &Answers::Fail;
    q.User = &a;
    return KxNetAsyncQueryRecordFileByDay(login, &q);
  };
  EXPECT_EQ(1, day(1, -1));
  EXPECT_EQ(1, day(0, 2));   // motion only: channel 0 has none
  EXPECT_EQ(1, day(9, -1));  // no such channel
  RecordQueryExParam old{};
  old.QueryType = 101;
  old.Channel = 0;
  old.Begin = T(2024, 2, 2);
  old.End = T(2024, 2, 2, 23, 59, 59);
  old.RecordType = -1;
  old.FileCallback = &Answers::File;
  old.User = &a;
  EXPECT_EQ(1, KxNetAsyncQueryRecordEx(login, &old));
  ASSERT_TRUE(a.WaitFor("end", 8));  // four searches, in the order sent
  // By search: channel 1 gives two files and "end"; channel 0 with type 2 a lone "end"; channel 9
  // "fail" and then "end"; the older call one file and "end". That file keeps its begin on the day
  // before, as results are not cut to the day asked for, and its size is 28 where the day search
  // gives 48.
  EXPECT_EQ(a.Seen(), (std::vector<std::string>{"2024-02-01 08:00:00/2024-02-01 08:00:02 t2 n48",
                                                "2024-02-01 23:59:58/2024-02-02 00:00:03 t1 n48", "end", "end", "fail",
                                                "end", "2024-02-01 23:59:58/2024-02-02 00:00:03 t1 n28", "end"}));
  // Not logged in: refused, nothing comes.
  EXPECT_EQ(0, KxNetAsyncQueryRecordFileByDay(login + 1000, nullptr));
}

TEST_F(Records, MonthSearchListsTheDaysWithRecordings) {
  Recorder r;
  KxHandle login = Login(r);
  Answers a;
  RecordMonthQuery q{};
  // Sets every bit of the mask, so no channel is left out.
  std::fill(q.ChannelMask, q.ChannelMask + 8, ~0u);
  q.RecordType = -1;
  q.Begin = T(2024, 2, 1);
  q.End = T(2024, 2, 29, 23, 59, 59);
  q.Callback = &Answers::Month;
  q.User = &a;
  ASSERT_EQ(1, KxNetAsyncQueryRecordFileByMonth(login, &q));
  RecordQueryParam old{};
  old.QueryType = 102;
  old.Channel = -1;
  old.Begin = q.Begin;
  old.End = q.End;
  old.RecordType = 4;  // alarm only
  old.Callback = &Answers::Month;
  old.User = &a;
  ASSERT_EQ(1, KxNetAsyncQueryRecord(login, &old));
  // Month answers carry no closing line, and "2024-02-20" ends the first search too, after three
  // answers. Only the count of four shows that the second search has answered.
  ASSERT_TRUE(a.WaitFor("2024-02-20", 4));
  // February 1 has two recordings but is listed once, and February 2 is there only through the
  // recording that crosses midnight. The last entry is the whole answer of the alarm search.
  EXPECT_EQ(a.Seen(), (std::vector<std::string>{"2024-02-01", "2024-02-02", "2024-02-20", "2024-02-20"}));
}

TEST_F(Records, DownloadsWriteDecodableFilesUnderTheirNameOnlyWhenComplete) {
  Recorder r;
  KxHandle login = Login(r);
  RecordFileEntry file{};
  file.Size = KXNET_RECORD_ENTRY_NEW;
  file.Begin = T(2024, 2, 1, 8, 0, 0);
  file.End = T(2024, 2, 1, 8, 0, 2);
  for (const char* name : {"clip.mp4", "clip.avi", "clip.kf", "clip.264"}) {
    SCOPED_TRACE(name);
    // Declared before the download and stopped at the end of the same pass, so the callbacks'
    // target lives as long as the download does.
    Answers a;
    KxHandle h = ByFile(login, a, dir + "/" + name, file);
    ASSERT_NE(0, h);
    ASSERT_TRUE(a.WaitFor("290:0"));
    auto seen = a.Seen();
    // The three closing lines checked here, and at least one progress line before them.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[seen.size() - 3], "295:100");
    EXPECT_EQ(seen[seen.size() - 2], "291:0");
    int last = -1;  // progress only rises
    // Leaves out the last two lines, which are not progress; substr(4) skips "295:" to reach the
    // value.
    for (size_t i = 0; i + 2 < seen.size(); ++i) {
      int v = std::stoi(seen[i].substr(4));
      EXPECT_GT(v, last);
      last = v;
    }
    recfile::ProbeResult probe;
    ASSERT_TRUE(recfile::ProbeRecording(dir + "/" + name, probe));
    EXPECT_EQ(probe.pictures, 100);  // 2 s at 50 fps
    EXPECT_EQ(probe.width, 160);
    // The request was for channel 1, and this format gives it back one higher.
    if (std::string(name) == "clip.kf") { EXPECT_EQ(probe.channel, 2); }
    EXPECT_EQ(1, KxNetStopDownloadFile(&h));
  }
  // With nothing else in the folder, no .part file was left beside the finished ones.
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip.264", "clip.avi", "clip.kf", "clip.mp4"}));
}

TEST_F(Records, AFailedOrStoppedDownloadLeavesNoFile) {
  Recorder r;
  KxHandle login = Login(r);
  RecordFileEntry file{};
  file.Begin = T(2024, 2, 1, 8, 0, 0);
  file.End = T(2024, 2, 1, 8, 0, 2);
  Answers failed;
  KxNetTestFailNextDownload(40);
  KxHandle h = ByFile(login, failed, dir + "/failed.mp4", file);
  ASSERT_NE(0, h);
  ASSERT_TRUE(failed.WaitFor("290:0"));
  auto seen = failed.Seen();
  // "290:0" closes a failed download as well as a good one, so the line before it tells them
  // apart: "295:101" here, "291:0" after a success.
  EXPECT_EQ(seen[seen.size() - 2], "295:101");
  EXPECT_EQ(1, KxNetStopDownloadFile(&h));

  Answers held;
  KxNetTestHold("KxNetDownloadData");
  h = ByFile(login, held, dir + "/held.mp4", file);
  ASSERT_NE(0, h);
  // Waits until the download is really held, so that the stop below meets one under way with no
  // data written yet.
  ASSERT_TRUE(Eventually([] { return KxNetTestHeldCount("KxNetDownloadData") == 1; }));
  EXPECT_TRUE(Files().empty()) << "no empty part waits for the first picture";
  EXPECT_EQ(0, KxNetStopDownloadRecord(&h));  // another kind's stop
  // The refused stop must leave the handle as it was, since the next line stops the download with
  // it.
  EXPECT_EQ(1, KxNetStopDownloadFile(&h));
  EXPECT_TRUE(held.Seen().empty());
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(0, KxNetTestOpenDownloads());

  // Refused: no channel, a folder that does not exist, an empty name.
  Answers refused;
  EXPECT_EQ(0, ByFile(login, refused, dir + "/x.mp4", file, 7));
  EXPECT_EQ(0, ByFile(login, refused, dir + "/none/x.mp4", file));
  EXPECT_EQ(0, ByFile(login, refused, "", file));
  EXPECT_TRUE(Files().empty());
}

// Run alone in a child process that the next test kills midway.
TEST_F(Records, DISABLED_ChildDownloadsUntilKilled) {
  const std::string folder = killedchild::Folder();
  // Without a folder from the parent there is nothing to do, so a run by hand ends here at once.
  if (folder.empty()) return;
  // The folder SetUp made is removed now, because a killed process never reaches TearDown. The
  // download goes to the parent's folder instead.
  std::filesystem::remove_all(dir);
  KxNetTestReset();
  Json::Value p = TestProfile();
  // A whole minute at speed 4, where the other tests take 2 seconds at 50, leaves time to be
  // killed before the end.
  p["records"] = Parse(R"({"days": 0, "downloadSpeed": 4, "segments": [
      {"channel": 1, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 08:01:00", "type": 2}]})");
  ASSERT_EQ(1, KxNetTestAddProfile(Write(p).c_str())) << KxNetTestProfileError();
  Recorder r;
  KxHandle login = Login(r);
  RecordFileEntry file{};
  file.Size = KXNET_RECORD_ENTRY_NEW;
  file.Begin = T(2024, 2, 1, 8, 0, 0);
  file.End = T(2024, 2, 1, 8, 1, 0);
  Answers a;
  ASSERT_NE(0, ByFile(login, a, folder + "/killed.mp4", file));
  ASSERT_TRUE(Eventually([&] {
    // Looks through all the answers and not just the last, as progress may have passed 20 between
    // two looks.
    for (const std::string& s : a.Seen())
      if (s == "295:20") return true;
    return false;
  }));
  killedchild::ReadyToBeKilled(folder);
}

// A download whose process was killed: the next start makes its part a
// playable file of what had come.
TEST_F(Records, AKilledDownloadIsRecoveredAtTheNextStart) {
  ASSERT_TRUE(killedchild::RunAndKill("Records.DISABLED_ChildDownloadsUntilKilled", dir));
  // Before recovery only the part exists; the final name must not appear for a download that was
  // cut off.
  ASSERT_EQ(Files(), std::vector<std::string>{"killed.mp4.part"});
  EXPECT_EQ(recfile::RecoverParts(dir), std::vector<std::string>{dir + "/killed.mp4"});
  EXPECT_EQ(Files(), std::vector<std::string>{"killed.mp4"});
  recfile::ProbeResult probe;
  ASSERT_TRUE(recfile::ProbeRecording(dir + "/killed.mp4", probe));
  // The whole minute is 3000 pictures and the child waits for 20 percent, or 600; the bound allows
  // 50 fewer. Staying under 3000 shows that the kill came midway.
  EXPECT_GE(probe.pictures, 550) << "a fifth of a minute at 50 fps, less a fragment";
  EXPECT_LT(probe.pictures, 3000);
}

TEST_F(Records, ProfileRecordKeysAreChecked) {
  // Each entry breaks one rule, among them an end before its begin, a month 13, stalls that are
  // not a list, and a stall with no length or a length of 0.
  for (const char* bad :
       {R"("records": 3)", R"("records": {"days": -1})", R"("records": {"downloadSpeed": 0})",
        R"("records": {"segments": [{"begin": "2024-02-01 08:00:00", "end": "2024-02-01 07:00:00"}]})",
        R"("records": {"segments": [{"begin": "2024-13-01 08:00:00", "end": "2024-13-01 09:00:00"}]})",
        R"("records": {"stalls": {}})", R"("records": {"stalls": [{"at": "2024-02-01 08:00:00"}]})",
        R"("records": {"stalls": [{"at": "2024-02-01 08:00:00", "ms": 0}]})",
        R"("records": {"stalls": [{"at": "tomorrow", "ms": 10}]})"}) {
    // The entry is pasted in as text, so it must be a key with its value and no comma around it.
    std::string text = R"({"address": "10.9.9.9", "port": 1, )" + std::string(bad) + "}";
    EXPECT_EQ(0, KxNetTestAddProfile(text.c_str())) << bad;
  }
}

}  // namespace
}  // namespace kxnettest
