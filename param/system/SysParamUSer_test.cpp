// The users page: how passwords travel in each mode, the two password checks,
// the first user's rights, the channel-word arrays and the password save.
#include <gtest/gtest.h>

#include <functional>

#include "param/system/SystemTestSupport.h"

using namespace systest;

namespace {

// Loads three user records into a simulated device, edits the list that a read has shown, writes
// it back and compares the bytes sent with those stored before. The latest JSON read sets the
// mode, and the mode decides both what the list holds and which password fields a write may touch,
// so a write case names its client and reads before it writes. The table of cases pairs an edit
// with the expected result and, where bytes matter, a check of the records.
constexpr size_t kUserSize = 272;

// The short password fills both 8-byte fields and the name both name fields. The rest keeps the
// seeded pattern, which lets a case tell kept rights from overwritten ones.
Bytes User(const char* name, const char* password, const char* c32, uint8_t seed) {
  Bytes r = Pattern(kUserSize, seed);
  le::PutText(r.data(), kUserSize, 8, 8, password);
  le::PutText(r.data(), kUserSize, 16, 8, password);
  le::PutText(r.data(), kUserSize, 24, 10, name);
  le::PutText(r.data(), kUserSize, 80, 32, c32);
  le::PutText(r.data(), kUserSize, 112, 32, name);
  return r;
}

std::string TextAt(const Bytes& r, size_t at, size_t width) { return le::Text(r.data(), r.size(), at, width); }

struct Users : Device {
  Users()
      : Device(505, Params({Param(505,
                                  {User("admin", "adm", "admin-long", 1), User("guest", "gst", "", 2),
                                   User("op", "opr", "op-long", 3)},
                                  Pattern(48, 505), false)})) {}
  // A negative client takes the plain query, which sets no mode and so shows the list in the mode
  // of the JSON read before it.
  Json::Value Read(int client) {
    Json::Value request(Json::objectValue);
    if (client >= 0) request["nClient"] = client;
    PageAnswer answer = client >= 0 ? page->QueryJson(sim.Call(), request) : page->Query(sim.Call(), 0);
    EXPECT_TRUE(answer.Ok());
    return answer.Value();
  }
};

TEST(SysParamUSer, Client165SeesMasksAndTheOthersTheStoredTexts) {
  Users u;
  Json::Value plain = u.Read(0);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[2]["ch"], 2);
  EXPECT_EQ(plain[0]["Password"], "adm");
  EXPECT_EQ(plain[0]["c32Password"], "admin-long");
  EXPECT_FALSE(plain[0].isMember("IsHavePsw"));
  EXPECT_FALSE(plain[0].isMember("bChangedPsw"));

  Json::Value masked = u.Read(165);
  EXPECT_EQ(masked[0]["Password"], "********");
  EXPECT_EQ(masked[0]["Password2"], "********");
  EXPECT_EQ(masked[0]["c32Password"], "*************");
  EXPECT_EQ(masked[0]["IsHavePsw"], 1);
  EXPECT_EQ(masked[1]["c32Password"], "");
  EXPECT_EQ(masked[1]["IsHavePsw"], 0);
  EXPECT_EQ(masked[1]["bChangedPsw"], 0);
  EXPECT_EQ(u.Read(-1)[0]["c32Password"], "*************");  // the mode stays
  // A client that is no number is refused before the mode is assigned, so the plain read after it
  // is still masked.
  EXPECT_EQ(Text(u.page->QueryJson(u.Call(), J(R"({"nClient":"x"})"))), "err");
  EXPECT_EQ(u.Read(-1)[0]["c32Password"], "*************");
}

struct WriteCase {
  const char* name;
  int client;  // the "nClient" of the read before the write
  // Changes the shown list into the write.
  std::function<void(Json::Value&)> edit;
  // 1 is a write done and 0 a failed one; 21 means a changed password equals another user's, 22
  // that the typed current password is not the session's. With a result other than 1, nothing may
  // reach the device.
  int result;
  // Checks the records written (only when the result is 1).
  std::function<void(const std::vector<Bytes>&, const std::vector<Bytes>& read)> check;
};

TEST(SysParamUSer, WritesByMode) {
  // Covers all three password fields: masked mode drops the two short ones from a write, while the
  // long one depends on the flag and the mask.
  auto unchanged = [](int i) {
    return [i](const std::vector<Bytes>& w, const std::vector<Bytes>& read) {
      for (size_t at : {size_t{8}, size_t{16}, size_t{80}})
        EXPECT_EQ(TextAt(w[i], at, at == 80 ? 32 : 8), TextAt(read[i], at, at == 80 ? 32 : 8)) << at;
    };
  };
  const WriteCase cases[] = {
      {"165: bChangedPsw 0 keeps all three", 165, [](Json::Value&) {}, 1, unchanged(0)},
      {"165: the mask sent back is never stored", 165, [](Json::Value& l) { l[0].removeMember("bChangedPsw"); }, 1,
       unchanged(0)},
      {"165: a real text without bChangedPsw is written", 165,
       [](Json::Value& l) {
         // The masked read put bChangedPsw 0 into the element, and a 0 keeps the old password
         // whatever the text, so the key has to go.
         l[2].removeMember("bChangedPsw");
         l[2]["c32Password"] = "new-long";
       },
       1,
       [](const std::vector<Bytes>& w, const std::vector<Bytes>& read) {
         EXPECT_EQ(TextAt(w[2], 80, 32), "new-long");
         EXPECT_EQ(TextAt(w[2], 8, 8), TextAt(read[2], 8, 8));
       }},
      {"165: a changed password is written", 165,
       [](Json::Value& l) {
         l[1]["bChangedPsw"] = 1;
         l[1]["c32Password"] = "fresh";
       },
       1, [](const std::vector<Bytes>& w, const std::vector<Bytes>&) { EXPECT_EQ(TextAt(w[1], 80, 32), "fresh"); }},
      {"0: texts cut at their fields", 0,
       [](Json::Value& l) {
         l[1]["UserName"] = "twelve-chars";
         l[1]["Password"] = "ten-chars!";
         l[1].removeMember("Password2");
       },
       1,
       [](const std::vector<Bytes>& w, const std::vector<Bytes>&) {
         EXPECT_EQ(TextAt(w[1], 24, 10), "twelve-cha");
         EXPECT_EQ(TextAt(w[1], 8, 8), "ten-char");
         EXPECT_EQ(TextAt(w[1], 16, 8), "");  // a missing text clears its field
       }},
      {"21: a changed password equal to another's stored one", 0,
       [](Json::Value& l) {
         // The switch is looked up in the first element only but covers the whole list. Users who
         // change nothing count with their stored long password, and here the first user's is the
         // equal one.
         l[0]["needCheckPswSame"] = 1;
         l[2]["bChangedPsw"] = 1;
         l[2]["c32Password"] = "admin-long";
       },
       21, nullptr},
      {"21 is not asked for without needCheckPswSame", 0,
       [](Json::Value& l) {
         l[2]["bChangedPsw"] = 1;
         l[2]["c32Password"] = "admin-long";
       },
       1, nullptr},
      {"22: the current password differs", 0, [](Json::Value& l) { l[0]["CheckCurPsw"] = "PW"; }, 22, nullptr},
      {"the current password matches", 0, [](Json::Value& l) { l[0]["CheckCurPsw"] = "pw"; }, 1, nullptr},
      {"the first user's rights are ignored, the second's stored", 0,
       [](Json::Value& l) {
         // The page replaces element 0's rights with those of the record it holds, so only the
         // second user takes these values.
         for (int i : {0, 1}) {
           l[i]["UserSetRight"] = 77;
           l[i]["UserPreview"] = 9;
           l[i]["PreviewChannel_EX"][0]["item"] = 5;
         }
       },
       1,
       [](const std::vector<Bytes>& w, const std::vector<Bytes>& read) {
         EXPECT_EQ(Bytes(w[0].begin() + 40, w[0].begin() + 66), Bytes(read[0].begin() + 40, read[0].begin() + 66));
         EXPECT_EQ(Bytes(w[0].begin() + 144, w[0].end()), Bytes(read[0].begin() + 144, read[0].end()));
         EXPECT_EQ(le::U32(w[1].data(), kUserSize, 40), 77u);
         EXPECT_EQ(w[1][60], 9);
         EXPECT_EQ(le::U32(w[1].data(), kUserSize, 144), 5u);
       }},
      {"items are cut toward zero; a missing array stores zeros", 0,
       [](Json::Value& l) {
         l[1]["PreviewChannel_EX"][0]["item"] = 3.9;
         l[1].removeMember("BackupChannel_EX");
       },
       1,
       [](const std::vector<Bytes>& w, const std::vector<Bytes>&) {
         // BackupChannel_EX is 8 words of 4 bytes from 208, so leaving it out clears bytes 208 to
         // 239.
         EXPECT_EQ(le::U32(w[1].data(), kUserSize, 144), 3u);
         EXPECT_EQ(Bytes(w[1].begin() + 208, w[1].begin() + 240), Bytes(32, 0));
       }},
      {"UserRtsp sets bit 4 and keeps the others", 0, [](Json::Value& l) { l[1]["UserRtsp"] = 3; }, 1,
       [](const std::vector<Bytes>& w, const std::vector<Bytes>& read) { EXPECT_EQ(w[1][64], read[1][64] | 0x10); }},
      {"more users than records", 0, [](Json::Value& l) { l.append(l[0]); }, 0, nullptr},
      {"a user that is no object", 0, [](Json::Value& l) { l[1] = 5; }, 0, nullptr},
      {"bChangedPsw of a wrong kind", 0, [](Json::Value& l) { l[1]["bChangedPsw"] = "yes"; }, 0, nullptr},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new device for each case keeps the mode and the writes of one case from reaching the next.
    Users u;
    Json::Value list = u.Read(c.client);
    std::vector<Bytes> read;
    for (int i = 0; i < 3; ++i) {
      Bytes r;
      // Taken from the device, since the shown list has no real passwords in masked mode, and
      // before Set can change them.
      ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 505, i, false, r));
      read.push_back(r);
    }
    c.edit(list);
    EXPECT_EQ(u.page->Set(u.Call(), list), c.result);
    std::vector<KxNetTestWrite> writes = Writes();
    ASSERT_EQ(writes.size(), c.result == 1 ? 1u : 0u);
    if (c.result != 1) continue;
    // The common block has no fields, so it must go back exactly as read.
    EXPECT_EQ(writes[0].whole, Pattern(48, 505));
    ASSERT_EQ(writes[0].items.size(), 3u);
    if (c.check) c.check(writes[0].items, read);
  }
}

TEST(SysParamUSer, AWriteNeedsARead) {
  Users u;
  EXPECT_EQ(u.page->Set(u.Call(), J(R"([{"UserName":"x"}])")), ParamResultFailed);
  // Refused for not being an array, before the page looks at its records.
  EXPECT_EQ(u.page->Set(u.Call(), J("null")), ParamResultFailed);
  EXPECT_TRUE(Writes().empty());
}

TEST(SysParamUSer, SetPasswordWritesTheFirstUsersThreeFields) {
  Users u;
  // Masked mode is on to show that it does not matter here: SetPassword calls the base query and
  // write directly, so the short password fields are not dropped.
  u.Read(165);
  // SetPassword reads again before it writes, so a failing query stops it although records are
  // already held. The failure applies to one query only, and the second save goes through.
  KxNetTestInjectResult("KxNetQueryParam", 0);
  EXPECT_EQ(u.page->SetPassword(u.Call(), "whatever"), ParamResultFailed);
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(u.page->SetPassword(u.Call(), "a-new-password"), ParamResultDone);
  std::vector<Bytes> w = OnlyWrite();
  // The save passes one element, yet all three records go out, the other two as read.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(TextAt(w[0], 8, 8), "a-new-pa");
  EXPECT_EQ(TextAt(w[0], 16, 8), "a-new-pa");
  EXPECT_EQ(TextAt(w[0], 80, 32), "a-new-password");
  EXPECT_EQ(TextAt(w[0], 24, 10), "admin");
  EXPECT_EQ(TextAt(w[1], 80, 32), "");
}

}  // namespace
