// The remote tests: the bytes each test id sends, and how answers read.
#include <gtest/gtest.h>

#include <cstring>

#include "param/ParamTestSupport.h"
#include "param/system/ParamRemoteTest.h"
#include "param/system/RemoteTestRecords.h"
#include "sdk/LeBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string TextAt(const Bytes& r, size_t at, size_t width) { return le::Text(r.data(), r.size(), at, width); }
bool ZeroFrom(const Bytes& r, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (r[i]) return false;
  return true;
}

class RemoteTestRequests : public ::testing::Test {
 protected:
  RemoteTestRequests() : sim(paramtest::DeviceProfile(Json::Value(Json::arrayValue))) {}
  KxNetTestRemoteSent Last() {
    auto sent = KxNetTestRemoteSentList();
    if (sent.empty()) return {};
    return sent.back();
  }
  paramtest::SimLogin sim;
  CParamRemoteTest test;
};

TEST_F(RemoteTestRequests, MailTestsSendTheirRecordAndAutoTakesTheControlsAccount) {
  const MailTestAccount account = ReadMailTestAccount();
  // Longer than the 36-byte fields of the 308-byte record and shorter than the 128-byte fields of
  // the 1044-byte one, so the first cuts it to 36 characters and the second sends it whole.
  const std::string forty(40, 's');
  // The rows run in order on one object, so 412 stops the long test that the first row started.
  // One of the three texts other than Auto, as in the fourth row, or an id such as 301 leaves all
  // of them as written.
  struct Case {
    int id;
    std::string data;
    const char* call;
    size_t size;
    std::string smtp, username, password;
  } cases[] = {
      {413, R"({"SMTP":"Auto","username":"Auto","SendEmailPW":"Auto","RecvEmail":"r@x"})", "KxNetRemoteTestEx", 308,
       account.host, account.sender, account.password},
      {412, R"({"SMTP":"Auto","username":"Auto","SendEmailPW":"Auto","RecvEmail":"r@x"})", "KxNetRemoteTestStopEx", 308,
       account.host, account.sender, account.password},
      {427, R"({"SMTP":"Auto","username":"Auto","SendEmailPW":"Auto","RecvEmail":"r@x"})", "KxNetRemoteTestEx", 1044,
       account.host, account.sender, account.password},
      {413, R"({"SMTP":"Auto","username":"Auto","SendEmailPW":"pw","RecvEmail":"r@x"})", "KxNetRemoteTestEx", 308,
       "Auto", "Auto", "pw"},
      {301, R"({"SMTP":"Auto","username":"Auto","SendEmailPW":"Auto","RecvEmail":"r@x"})", "KxNetRemoteTestEx", 308,
       "Auto", "Auto", "Auto"},
      {413, R"({"SMTP":")" + forty + R"(","RecvEmail":"r@x"})", "KxNetRemoteTestEx", 308, forty.substr(0, 36), "", ""},
      {427, R"({"SMTP":")" + forty + R"(","RecvEmail":"r@x"})", "KxNetRemoteTestEx", 1044, forty, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.data);
    EXPECT_EQ(test.RunTest(sim.Session(), c.id, J(c.data)), 1);
    KxNetTestRemoteSent sent = Last();
    EXPECT_EQ(sent.call, c.call);
    EXPECT_EQ(sent.testId, c.id);
    EXPECT_EQ(sent.timeoutMs, 60000u);
    ASSERT_EQ(sent.record.size(), c.size);
    // The record is four bytes, four fields of w, 16 bytes and four fields again. For w = 36 the
    // second group starts at 4 + 144 + 16 = 164 and ends at 164 + 144 = 308; for w = 128 it starts
    // at 532 and ends at 1044.
    const size_t w = c.size == 308 ? 36 : 128, again = 4 + 4 * w + 16;
    EXPECT_EQ(TextAt(sent.record, 4, w), c.smtp);
    EXPECT_EQ(TextAt(sent.record, 4 + 3 * w, w), c.password);
    EXPECT_EQ(TextAt(sent.record, again + 3 * w, w), c.username);
    // The receiver twice.
    EXPECT_EQ(TextAt(sent.record, 4 + 2 * w, w), "r@x");
    EXPECT_EQ(TextAt(sent.record, again, w), "r@x");
    if (c.smtp.size() == 40 && w == 36) {
      // The field at 4 is 36 bytes wide, so byte 39 is its last.
      EXPECT_EQ(sent.record[39], 's');  // no room for a zero
    }
    if (c.id == 412) {
      EXPECT_EQ(test.m_hTest, 0);  // the stop clears the handle
    }
  }
}

TEST_F(RemoteTestRequests, OtherRecordsByTestId) {
  struct Case {
    int id;
    const char* data;
    // Id 999, and 436 with subType 2, still go out, as type 0 with no data and a timeout of 0.
    int testType;
    size_t size;
    uint32_t timeout;
    void (*check)(const Bytes&);
  } cases[] = {
      {329, "{}", 329, 48, 10000,
       [](const Bytes& r) {
         EXPECT_EQ(le::U32(r.data(), 48, 0), 48u);
         EXPECT_TRUE(ZeroFrom(r, 4, 48));
       }},
      {330, R"({"ChannelMask":5,"ChannelMask_EX":[1.9,-2]})", 330, 48, 10000,
       [](const Bytes& r) {
         EXPECT_EQ(le::U32(r.data(), 48, 4), 5u);
         // The list starts at byte 16 with four bytes an element: 1.9 is cut to 1, -2 keeps its
         // sign, and the places without an element stay zero.
         EXPECT_EQ(le::U32(r.data(), 48, 16), 1u);
         EXPECT_EQ(le::I32(r.data(), 48, 20), -2);
         EXPECT_TRUE(ZeroFrom(r, 24, 48));
       }},
      {710, R"({"startTime":"2024-5-17","alarmType":3,"channel":9})", 710, 24, 10000,
       [](const Bytes& r) {
         EXPECT_EQ(le::U16(r.data(), 24, 0), 2024);
         EXPECT_EQ(r[2], 5);
         EXPECT_EQ(r[3], 17);
         EXPECT_EQ(r[16], 3);
         EXPECT_EQ(le::U32(r.data(), 24, 20), 9u);
       }},
      {334, R"({"mode":2,"ChannelMask":7,"type":4,"caption":"not sent"})", 334, 144, 6000,
       [](const Bytes& r) {
         EXPECT_EQ(le::U32(r.data(), 144, 0), 144u);
         EXPECT_EQ(le::U32(r.data(), 144, 8), 7u);
         EXPECT_EQ(r[12], 4);
         EXPECT_TRUE(ZeroFrom(r, 13, 144));
       }},
      {321, "{}", 321, 0, 30000, nullptr},
      {321, R"({"RetMsgInfo":"hello"})", 321, 504, 30000,
       [](const Bytes& r) { EXPECT_EQ(TextAt(r, 4, 500), "hello"); }},
      {436, R"({"subType":1,"type":3,"paramAlgName":"alg","algParam":"abc"})", 436, 261152, 12000,
       [](const Bytes& r) {
         EXPECT_EQ(r[12], 1);
         EXPECT_EQ(le::U32(r.data(), r.size(), 16), 3u);
         EXPECT_EQ(TextAt(r, 32, 100), "abc");
       }},
      {436, R"({"subType":0,"type":6})", 436, 16, 12000,
       [](const Bytes& r) { EXPECT_EQ(le::U32(r.data(), 16, 8), 6u); }},
      {436, R"({"subType":2})", 0, 0, 0, nullptr},
      {999, "{}", 0, 0, 0, nullptr},
      {366, "{}", 366, 0, 30000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.data);
    EXPECT_EQ(test.RunTest(sim.Session(), c.id, J(c.data)), 1);
    KxNetTestRemoteSent sent = Last();
    EXPECT_EQ(sent.call, "KxNetRemoteTest");
    EXPECT_EQ(sent.testId, c.testType);
    EXPECT_EQ(sent.timeoutMs, c.timeout);
    ASSERT_EQ(sent.record.size(), c.size);
    if (c.check) c.check(sent.record);
  }
}

TEST_F(RemoteTestRequests, NothingIsSentWithoutADeviceOrForAValueOfTheWrongKind) {
  // Each text goes with the id at the same place in ids. ChannelMask is refused at -1, while the
  // elements of ChannelMask_EX in the test above take a negative number.
  const char* wrong[] = {R"({"Port":"x"})", R"({"SMTP":[1]})", R"([1])", R"({"ChannelMask":-1})"};
  const int ids[] = {413, 413, 302, 329};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(test.RunTest(sim.Session(), ids[i], J(wrong[i])), -1) << wrong[i];
  EXPECT_EQ(test.RunTest(nullptr, 309, J("{}")), -1);
  EXPECT_TRUE(KxNetTestRemoteSentList().empty());
}

TEST(RemoteTestResults, AnswersReadByTestId) {
  auto bytes = [](size_t n, std::initializer_list<std::pair<size_t, std::string>> texts = {}) {
    // Texts are copied without a terminator, so a text that fills its field tests that reading
    // stops at the field's width.
    Bytes b(n, 0);
    for (const auto& [at, text] : texts) std::memcpy(b.data() + at, text.data(), text.size());
    return b;
  };
  // Two entries of 236 bytes make 472; the second password starts at 436 and its 36 characters end
  // exactly at 472.
  Bytes wifi = bytes(472, {{0, "home"}, {236, "work"}, {236 + 200, std::string(36, 'p')}});
  Bytes bandwidth(296, 0);
  bandwidth[8] = 100;
  bandwidth[16] = 50;
  bandwidth[24] = 7;  // past the 24 bytes read
  Bytes error = bytes(40, {{0, std::string(36, 'e')}});
  // The code follows the full text directly, so a read past byte 35 would take it into RetMsg.
  error[36] = 7;
  Bytes message = bytes(504, {{4, std::string(500, 'm')}});
  // An empty answer does not read the same for all ids: 420 and 333 still give an event, 312 gives
  // none.
  struct Case {
    int id;
    Bytes answer;
    std::string expected;  // empty: no event
  } cases[] = {
      {420, Bytes(), R"({"COUNT":0})"},
      {333, Bytes(), R"({"RetMsg":"","RetVal":0})"},
      {312, Bytes(), ""},
      {425, bandwidth, R"({"TotalBandWidth":100.0,"UsedBandWidth":50.0})"},
      {403, error, R"({"ErrCode":7,"RetMsg":")" + std::string(36, 'e') + R"("})"},
      {999, message, R"({"RetMsg":")" + std::string(500, 'm') + R"(","RetVal":0})"},
      {366, bytes(8), "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Json::Value out;
    // An empty vector's data() may be null, and a null answer is a case of its own, checked below;
    // so empty answers pass a real pointer.
    bool posted = DecodeRemoteTestResult(c.id, c.answer.empty() ? static_cast<const void*>("") : c.answer.data(),
                                         static_cast<int>(c.answer.size()), out);
    EXPECT_EQ(posted, !c.expected.empty());
    if (!c.expected.empty()) { EXPECT_EQ(out, J(c.expected)); }
  }
  Json::Value out;
  EXPECT_FALSE(DecodeRemoteTestResult(309, nullptr, 16, out));
  ASSERT_TRUE(DecodeRemoteTestResult(420, wifi.data(), 472, out));
  EXPECT_EQ(out["COUNT"], 2);
  ASSERT_EQ(out["DATA"].size(), 2u);
  EXPECT_EQ(out["DATA"][1]["ssid"], "work");
  EXPECT_EQ(out["DATA"][1]["pskValue"], std::string(36, 'p'));  // to the entry's end, not beyond
  ASSERT_TRUE(DecodeRemoteTestResult(710, bytes(296).data(), 296, out));
  EXPECT_EQ(out["filename"], true);
  // The report has 32 entries even when every byte of the answer is zero.
  EXPECT_EQ(out["report"].size(), 32u);
  EXPECT_EQ(out["reportExt"][31], J(R"({"item":0})"));
}

}  // namespace
