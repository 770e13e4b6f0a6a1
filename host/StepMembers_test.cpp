// The step table and the member table describe the same steps: every step
// the member table names is a step, and a step reads only the members the
// member table lists for it (else its line fails, whatever it holds).
#include "host/StepMembers.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "host/HostSteps.h"

namespace {

Json::Value Line(const char* text) {
  Json::Value v;
  EXPECT_TRUE(JsonParse(text, v)) << text;
  return v;
}

TEST(StepMembers, TheMemberTableNamesOnlyHostSteps) {
  const std::vector<std::string> names = StepsWithMembers();
  EXPECT_FALSE(names.empty());
  for (const std::string& name : names) EXPECT_TRUE(IsHostStep(name)) << name << " is no host step";
}

// A member no step of its kind reads is the line's error, inside an object
// whose members the table lists too; the members of a pattern ("match") or
// of a device's alarm are the step's to take as they stand. A member given
// as null is of the wrong kind: it does not leave the default in place.
TEST(StepMembers, ALineHoldsOnlyItsStepsMembersOfTheirKinds) {
  const struct {
    const char* line;
    const char* error;  // "" when the line passes
  } cases[] = {
      {R"({"host":"wait","match":{"MainType":0,"Anything":{"x":1}},"on":"b"})", ""},
      {R"({"host":"push","alarmReport":{"type":1,"channel":[2]},"reportType":1})", ""},
      {R"({"host":"pixels","like":{"at":[1,2],"max":3},"share":{"rgb":[0,0,0]}})", ""},
      {R"({"host":"no such step","x":1})", ""},  // its run names the step
      {R"({"host":"sleep","ms":10,"msx":5})", R"(the sleep step has no member "msx")"},
      {R"({"host":"wait","MainType":3})", R"(the wait step has no member "MainType")"},
      {R"({"host":"pointer","x":1})", R"(the pointer step has no member "x")"},
      {R"({"host":"pixels","like":{"min":3}})", R"(the pixels step has no member "like.min")"},
      {R"({"host":"played","from":{"Year":2026,"Mnth":1}})", R"(the played step has no member "from.Mnth")"},
      {R"({"host":"played","from.Year":2026})", R"(the played step has no member "from.Year")"},
      {R"({"host":"drawn","screen":true,"path":"a.png"})", R"(the drawn step has no member "path")"},
      {R"({"host":"sleep","ms":null})", R"(the sleep step's "ms" is not an integer)"},
      {R"({"host":"wait","match":null})", R"(the wait step's "match" is not an object)"},
      {R"({"host":"played","from":{"Year":2026,"Month":null}})",
       R"(the played step's "from.Month" is not an integer from 1 to 12)"},
      {R"({"host":"wait","match":{"MainType":null}})", ""},  // the pattern's own
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(CheckStepMembers(Line(c.line), &error), !*c.error) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

TEST(StepMembers, AStepReadsOnlyListedMembers) {
  const Json::Value v = Line(R"({"host":"pixels","path":"a.png","like":{"at":[1,2],"max":3},"tolerance":4})");
  const StepLine step(v);
  EXPECT_EQ(JsonString(step, "path"), "a.png");
  EXPECT_EQ(step["like"]["at"].Value()[1].asInt(), 2);
  EXPECT_EQ(JsonDouble(step["like"], "max"), 3.0);
  EXPECT_FALSE(JsonHas(step, "rect"));  // listed, absent
  // Present in the line or not, a member the table does not list is a fault.
  EXPECT_THROW(JsonInt(step, "tolerance"), UnlistedMember);  // "share.tolerance" is
  EXPECT_THROW(JsonHas(step, "frames"), UnlistedMember);     // another step's
  EXPECT_THROW(step["like"]["min"], UnlistedMember);         // "unlike.min" is
  EXPECT_THROW(step.isMember("host2"), UnlistedMember);
  try {
    JsonBool(step, "screen");
    ADD_FAILURE() << "a read of \"screen\" passed";
  } catch (const UnlistedMember& e) {
    EXPECT_STREQ(e.what(), "the pixels step reads \"screen\", a member host/StepMembers.cpp does not list for it");
  }
}

}  // namespace
