/*
 * Sends whole command texts through a page and compares the answer with what the command table and
 * the parse should give: a fixed answer, "-1" for JSON that is no command, and null for text that
 * is not JSON. The last test checks the result texts without a page.
 */
#include <gtest/gtest.h>

#include "control/Results.h"
#include "testing/PageHarness.h"

namespace {

TEST(Dispatcher, AnswersByTable) {
  PageHarness page;
  struct Case {
    std::string command;
    std::optional<std::string> answer;
  } cases[] = {
      {R"({"MainType":91})", "0"},
      {R"({"MainType":2})", "-1"},
      {R"({"MainType":0})", "-1"},
      {R"({"MainType":611})", "-1"},
      {R"({"MainType":-5})", "-1"},
      {R"({"SubType":3})", "-1"},
      {R"({"MainType":91.9})", "0"},
      {"plain words", std::nullopt},
      {"", std::nullopt},
      {"[1,2]", "-1"},
      {"17", "-1"},
      {R"({"MainType":"91"})", "-1"},
      {R"({"MainType":[91]})", "-1"},
      {R"({"MainType":91,"SubType":{"a":1}})", "-1"},
      {R"(/* note */ {"MainType":91})", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(page.Send(c.command), c.answer) << c.command;
}

TEST(Dispatcher, TextAfterEmbeddedNulIsIgnored) {
  PageHarness page;
  std::string text = std::string(R"({"MainType":91})") + '\0' + "garbage";
  EXPECT_EQ(page.Send(text), "0");
  // The length 16 counts the leading NUL and the 15 characters after it; without it the string
  // would end at the NUL. Cut there, the text is empty, which is not JSON.
  EXPECT_EQ(page.Send(std::string("\0{\"MainType\":91}", 16)), std::nullopt);
}

TEST(Dispatcher, NullArgumentAnswersNull) {
  PageHarness page;
  std::u16string answer;
  bool isNull = false;
  EXPECT_EQ(InvokeTextMethod(page.Dispatch(), 1, nullptr, &answer, &isNull), S_OK);
  EXPECT_TRUE(isNull);
}

TEST(Results, CodeAndJsonTexts) {
  CString out;
  // A bare code carries the quoted text "null", whereas an empty JSON value below gives an
  // unquoted null.
  EXPECT_EQ(MakeResultCode(out, 3).Utf8(), "{\"Code\":3,\"Data\":\"null\"}\n");
  Json::Value data;
  data["DeviceID"] = 7;
  EXPECT_EQ(MakeResultJson(out, 1, data).Utf8(), "{\"Code\":1,\"Data\":{\"DeviceID\":7}}\n");
  EXPECT_EQ(ResultJson(0, Json::Value()).Utf8(), "{\"Code\":0,\"Data\":null}\n");
}

}  // namespace
