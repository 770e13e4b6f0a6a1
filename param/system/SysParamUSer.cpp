// The device's user accounts: names, three password fields, rights and
// channel masks, one 272-byte record per user behind a 48-byte common block
// that goes back as read. The "nClient" of the latest JSON read picks how
// passwords travel: client 165 sees masks and keeps the device's passwords
// unless an element says it changed one; any other client sees and writes
// the stored texts. The first user's rights are never written.
#include <optional>
#include <vector>

#include "common/Json.h"
#include "common/SameSecret.h"
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "param/alarm/AlarmLinkage.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"
#include "session/SecureWipe.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kRecordSize = 272;
constexpr int kMaskedClient = 165;
constexpr char kShortMask[] = "********";
constexpr char kLongMask[] = "*************";

constexpr uint32_t kPasswordAt = 8, kPassword2At = 16, kPasswordWidth = 8;
constexpr uint32_t kC32At = 80, kC32Width = 32;

// Written for every element; the password fields only when the write says so.
constexpr Field kUserFields[] = {
    Text("Password", kPasswordAt, kPasswordWidth).WhenPresent(),
    Text("Password2", kPassword2At, kPasswordWidth).WhenPresent(),
    Text("UserName", 24, 10),
    U8("HaveSwitch", 34).AsUInt(),
    U8("HaveUser", 35).AsUInt(),
    U8("UserStatus", 36).ReadOnly(),
    U8("PageBit", 37).ReadOnly(),
    Text("c32Password", kC32At, kC32Width).WhenPresent(),
    Text("UserName2", 112, 32),
};

constexpr Field kItem[] = {U32("item", 0).AsDouble()};

// Written for every element but the first.
constexpr Field kRightsFields[] = {
    U32("UserSetRight", 40).AsUInt(),
    U32("PreviewChannel", 44).AsUInt(),
    U32("PlayBackChannel", 48).AsUInt(),
    U32("BackupChannel", 52).AsUInt(),
    U32("PtzControlChannel", 56).AsUInt(),
    U8("UserPreview", 60),
    U8("UserPlayBack", 61),
    U8("UserBackup", 62),
    U8("UserPtzControl", 63),
    Bits("UserRtsp", 64, 4, 1),
    U8("OnivfRight", 65),
    Items("PreviewChannel_EX", 144, kItem, 8),
    Items("PlayBackChannel_EX", 176, kItem, 8),
    Items("BackupChannel_EX", 208, kItem, 8),
    Items("PtzControlChannel_EX", 240, kItem, 8),
};

constexpr auto kFields = Join(kUserFields, kRightsFields);

constexpr PageLayout kLayout{.name = "SysParamUSer",
                             .pageId = 505,
                             .paramType = 505,
                             .itemSize = kRecordSize,
                             .wholeSize = 48,
                             .itemFields = kFields,
                             .flags = kNoChannelMask};

enum { kPasswordsEqual = 21, kCurrentPasswordWrong = 22 };

class SysParamUSer : public CTablePage {
 public:
  SysParamUSer() : CTablePage(kLayout) {}

  using CTablePage::Set;
  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override;
  PageAnswer Query(const PageCall& call, int bDefault) override;
  int Set(const PageCall& call, const Json::Value& param) override;
  int SetPassword(const PageCall& call, const std::string& text) override;

 private:
  std::string Stored(size_t record, uint32_t at, uint32_t width) const {
    return le::Text(Items().At(record), kRecordSize, at, width);
  }
  // 0 when the write may go on, else its answer.
  int Check(const PageCall& call, const Json::Value& list) const;
  int CheckSamePasswords(const Json::Value& list) const;
  int CheckCurrentPassword(const PageCall& call, const Json::Value& typed) const;
  // The elements as the table writes them: which password fields go, and
  // the first user's rights as the device holds them.
  bool Written(const Json::Value& list, Json::Value& out);

  int m_nClient = -1;
};

PageAnswer SysParamUSer::QueryJson(const PageCall& call, const Json::Value& request) {
  int64_t client = 0;
  if ((!request.isObject() && !request.isNull()) || !TakeUInt(JsonMember(request, "nClient"), client))
    return PageStatus::Err;
  m_nClient = static_cast<int>(client);
  return Query(call, 0);
}

PageAnswer SysParamUSer::Query(const PageCall& call, int bDefault) {
  PageAnswer answer = CTablePage::Query(call, bDefault);
  if (!answer.Ok() || m_nClient != kMaskedClient) return answer;
  Json::Value list = std::move(answer).Value();
  for (Json::Value& user : list) {
    const bool has = !user["c32Password"].asString().empty();
    user["Password"] = kShortMask;
    user["Password2"] = kShortMask;
    user["c32Password"] = has ? kLongMask : "";
    user["IsHavePsw"] = has ? 1 : 0;
    user["bChangedPsw"] = 0;
  }
  return list;
}

// "bChangedPsw" as the write reads it: absent or null is nullopt.
bool Changed(const Json::Value& user, std::optional<int64_t>& changed) {
  const Json::Value& v = JsonMember(user, "bChangedPsw");
  changed.reset();
  int64_t n = 0;
  if (v.isNull()) return true;
  if (!TakeUInt(v, n)) return false;
  changed = n;
  return true;
}

int SysParamUSer::CheckSamePasswords(const Json::Value& list) const {
  // The password each element would leave: its own when it changes it.
  std::vector<std::optional<std::string>> changing(list.size());
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    std::optional<int64_t> changed;
    if (!Changed(list[i], changed)) return ParamResultFailed;
    if (!changed || *changed == 0) continue;
    std::string text;
    if (!TakeText(JsonMember(list[i], "c32Password"), text)) return ParamResultFailed;
    changing[i] = text.substr(0, kC32Width);  // as the device would keep it
    WipeString(text);
  }
  int answer = 0;
  for (size_t i = 0; i < changing.size() && !answer; ++i) {
    if (!changing[i]) continue;
    for (size_t j = 0; j < changing.size() && !answer; ++j) {
      if (j == i) continue;
      std::string other = changing[j] ? *changing[j] : Stored(j, kC32At, kC32Width);
      if (SameSecret(*changing[i], other)) answer = kPasswordsEqual;
      WipeString(other);
    }
  }
  for (auto& text : changing)
    if (text) WipeString(*text);
  return answer;
}

int SysParamUSer::CheckCurrentPassword(const PageCall& call, const Json::Value& typed) const {
  std::string text;
  if (!TakeText(typed, text)) return ParamResultFailed;
  const bool same = SameSecret(text, call.Device().Password());
  WipeString(text);
  return same ? 0 : kCurrentPasswordWrong;
}

int SysParamUSer::Check(const PageCall& call, const Json::Value& list) const {
  const Json::Value& first = list[0];
  if (!JsonMember(first, "needCheckPswSame").isNull())
    if (int refused = CheckSamePasswords(list)) return refused;
  const Json::Value& typed = JsonMember(first, "CheckCurPsw");
  return typed.isNull() ? 0 : CheckCurrentPassword(call, typed);
}

bool SysParamUSer::Written(const Json::Value& list, Json::Value& out) {
  out = list;
  const bool masked = m_nClient == kMaskedClient;
  for (Json::ArrayIndex i = 0; i < out.size(); ++i) {
    Json::Value& user = out[i];
    std::optional<int64_t> changed;
    if (!Changed(user, changed)) return false;
    for (const char* key : {"Password", "Password2"}) {
      if (masked) user.removeMember(key);
      else if (user[key].isNull()) user[key] = "";  // a missing text clears the field
    }
    const Json::Value& c32 = user["c32Password"];
    // A mask coming back is no password: the device keeps its own.
    if ((changed && *changed == 0) || (masked && c32.isString() && c32.asString() == kLongMask))
      user.removeMember("c32Password");
    else if (c32.isNull()) user["c32Password"] = "";
  }
  if (out.empty()) return true;
  const Json::Value first = RecordJson(0);
  for (const Field& f : kRightsFields) out[0][f.key] = first[f.key];
  return true;
}

int SysParamUSer::Set(const PageCall& call, const Json::Value& param) {
  if (!param.isArray() || !HoldsRecords() || Items().Count() == 0 || param.size() > Items().Count())
    return ParamResultFailed;
  for (const Json::Value& user : param)
    if (!user.isObject()) return ParamResultFailed;
  if (!param.empty())
    if (int refused = Check(call, param)) return refused;
  Json::Value written;
  if (!Written(param, written)) return ParamResultFailed;
  return CTablePage::Set(call, written);
}

int SysParamUSer::SetPassword(const PageCall& call, const std::string& text) {
  if (!CTablePage::Query(call, 0).Ok() || Items().Count() == 0) return ParamResultFailed;
  Json::Value user = RecordJson(0);
  for (const char* key : {"Password", "Password2", "c32Password"}) user[key] = text;
  Json::Value list(Json::arrayValue);
  list.append(std::move(user));
  return CTablePage::Set(call, list);
}

KX_REGISTER_PAGE(505, SysParamUSer);
}  // namespace KX_FILE_ID
}  // namespace
