// A region page and its editor together through the page harness: log in
// to the simulated camera at 10.9.9.9, read a page, write it back.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "param/alarm/AlarmTestSupport.h"
#include "testing/PageHarness.h"

namespace pagee2e {

// The next event holding `fragment`, parsed; a failure when none comes.
inline Json::Value Event(PageHarness& page, const std::string& fragment) {
  auto got = page.WaitEventContaining(fragment);
  if (!got) {
    ADD_FAILURE() << "no event with " << fragment;
    return Json::Value();
  }
  return Parse(got->text);
}

// The device id of a login as admin, once the login event came; -1 when
// the login failed.
inline int Login(PageHarness& page) {
  const auto login = page.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":9000,"UserName":"admin",
                                   "Password":"pw","Lan":1}})");
  if (!login || !page.WaitEventContaining("\"SubType\":101")) return -1;
  return Parse(*login)["Data"]["DeviceID"].asInt();
}

// The channels of a page as its read gives them.
inline Json::Value ReadPage(PageHarness& page, int pageId) {
  EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":)" + std::to_string(pageId) + R"(,"Type":0,"SubType":1000}})"),
            "0");
  return Event(page, "\"SubType\":34")["Data"]["ParamData"];
}

// Writes the channels of a page; the result its event reports.
inline int WritePage(PageHarness& page, int pageId, const Json::Value& channels) {
  Json::Value set = J(R"({"MainType":33,"Data":{"Type":1,"SubType":2000}})");
  set["Data"]["Page"] = pageId;
  set["Data"]["Param"] = channels;
  page.Send(JsonWrite(set));
  return Event(page, "\"SubType\":35")["Data"]["ParamData"]["result"].asInt();
}

}  // namespace pagee2e
