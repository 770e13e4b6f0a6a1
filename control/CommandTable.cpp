#include "control/CommandTable.h"

#include <algorithm>
#include <array>

#include "control/KxVideoCtrl.h"

namespace {
using C = CKxVideoCtrl;

// One row per handled "MainType", in ascending order. 91 is answered "0" by
// the dispatcher itself; 610 goes to the live-view grid.
const CommandEntry kCommands[] = {
    {1, &C::OnCmdSetClientInfo},
    {3, &C::OnCmdLogin},
    {4, &C::OnCmdUninit},
    {18, &C::OnCmdUserConfig},
    {33, &C::OnCmdParamRequest},
    {46, &C::OnCmdLogout},
    {106, &C::OnCmdParamSetSync},
    {112, &C::OnCmdStartSavePassword},
    {136, &C::OnCmdAlarmParamSub},
    {149, &C::OnCmdUserStore},
    {150, &C::OnCmdP2pReconnect},
    {151, &C::OnCmdSetAlarmReport},
};
}  // namespace

const CommandEntry* FindCommand(int mainType) {
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                         [&](const CommandEntry& e) { return e.mainType == mainType; });
  return it == std::end(kCommands) ? nullptr : it;
}
