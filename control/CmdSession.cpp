// Commands that create and end device sessions: login (3), save-password
// start (112), P2P reconnect (150), logout (46), alarm reports (151) and the
// page's alarm-parameter subscriptions (136).
#include "common/PasswordCrypt.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/SecureWipe.h"

namespace {

// Carries the login fields from the command's arguments to the session's constructor. The
// destructor wipes the password on every way out of a handler, so the struct is filled by
// reference instead of being returned or copied.
struct LoginKeys {
  std::string address;
  std::string userName;
  std::string password;
  std::uint16_t port = 0;
  ~LoginKeys() { WipeString(password); }
};

// "IP", "Port", "UserName" and "Password", as login and save-password share them.
void ReadLoginKeys(const CommandArgs& args, LoginKeys& keys) {
  keys.address = args.Text("IP");
  keys.userName = args.Text("UserName");
  keys.password = args.Text("Password");
  keys.port = static_cast<std::uint16_t>(args.Number("Port"));
}

}  // namespace

CString OnCmdLogin(CommandContext& ctx, const CommandArgs& args) {
  LoginKeys keys;
  ReadLoginKeys(args, keys);
  // The address stands in as the folder only when the key is absent.
  std::string ipFolder = args.Given("strIpFolder") ? args.Text("strIpFolder") : keys.address;
  if (args.Bool("bEncryPsw")) {
    // The protected text is wiped before the move, because the assignment may release or reuse its
    // buffer without clearing it.
    std::string plain = ReadProtectedPassword(keys.password);
    WipeString(keys.password);
    keys.password = std::move(plain);
  }

  auto* session = new CDeviceSession(keys.address, keys.port, keys.userName, keys.password, args.Int("Lan"),
                                     args.Int("LoginClientType"), args.Int("nClientIndex"), args.Int("nIdType"),
                                     args.Bool("bAutoReconnect") ? 1 : 0, ipFolder);
  // Kept in a local so that the answer does not touch the session after Connect.
  int deviceId = session->DeviceId();
  GetDeviceSessionMap()->Add(session);
  // Subscribed before connecting, so that nothing the connection reports can come ahead of the
  // page's subscription.
  session->AddSubscriber(ctx.target);
  session->Connect();

  Json::Value answer(Json::objectValue);
  answer["DeviceID"] = deviceId;
  return ResultJson(1, answer);
}

// Unlike login, the password is used as sent, with no "bEncryPsw" step, and the answer carries no
// "DeviceID".
CString OnCmdStartSavePassword(CommandContext& ctx, const CommandArgs& args) {
  LoginKeys keys;
  ReadLoginKeys(args, keys);
  auto* session = new CDeviceSession(keys.address, keys.port, keys.userName, keys.password, 0, 0, -1, -1, 1, "");
  GetDeviceSessionMap()->Add(session);
  session->AddSubscriber(ctx.target);
  session->StartSavePassword();
  return ResultCode(1);
}

// Answers 2 when no session has the id, otherwise 0 once the reconnect was requested, whatever
// comes of it.
CString OnCmdP2pReconnect(CommandContext&, const CommandArgs& args) {
  CDeviceSession* session = GetDeviceSessionMap()->Find(args.Int("ID"));
  if (!session) return CodeAnswer(2);
  session->ReconnectP2p(args.Text("p2pid"), args.Int("p2pidType"));
  return CodeAnswer(0);
}

// The release names the page's target as well as the id, and the answer is "0" whether or not the
// id was known.
CString OnCmdLogout(CommandContext& ctx, const CommandArgs& args) {
  GetDeviceSessionMap()->Release(args.Int("ID"), ctx.target);
  return CString(u"0");
}

CString OnCmdSetAlarmReport(CommandContext&, const CommandArgs& args) {
  CDeviceSession* session = GetDeviceSessionMap()->Find(args.Int("ID"));
  if (session) session->SetAlarmReport(args.Bool("Switch"));
  return NoAnswer();
}

// "Code" stays 0 on every path, even for an unknown session; after a start, only a present
// "KxAlarmParamHandle" shows that a session was found.
CString OnCmdAlarmParamSub(CommandContext&, const CommandArgs& args) {
  constexpr int kStart = 142;
  constexpr int kStop = 144;
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  CDeviceSession* session = GetDeviceSessionMap()->Find(static_cast<int>(args.UInt("ID")));
  if (!session) return AnswerJson(answer);
  // Handles are accepted only when this session started them for the page.
  KxHandle handle = static_cast<KxHandle>(args.UInt("KxAlarmParamHandle"));
  if (args.SubType() == kStart) {
    answer["KxAlarmParamHandle"] = Json::UInt(static_cast<unsigned>(session->StartAlarmParamInfo()));
  } else if (args.SubType() == kStop) {
    session->StopAlarmParamInfo(handle);
  } else if (args.Given("KxAlarmParamHandle")) {
    session->SendAlarmParamJson(handle, args.Value("Data"));
  } else {
    // Without a handle key the whole argument object is sent under handle 0, not just its "Data"
    // member.
    session->SendAlarmParamJson(0, args.Data());
  }
  return AnswerJson(answer);
}
