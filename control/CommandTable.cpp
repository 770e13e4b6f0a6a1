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
    {4, &C::OnCmdUninit},
    {18, &C::OnCmdUserConfig},
    {25, &C::OnCmdShellOpen},
    {28, &C::OnCmdGetVersion},
    {31, &C::OnCmdGetFirstDayOfWeek},
    {54, &C::OnCmdChooseParamFile},
    {109, &C::OnCmdExportExcel},
    {139, &C::OnCmdParamFile},
    {145, &C::OnCmdSaveImage},
    {147, &C::OnCmdReadFile},
    {149, &C::OnCmdUserStore},
};
}  // namespace

const CommandEntry* FindCommand(int mainType) {
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                         [&](const CommandEntry& e) { return e.mainType == mainType; });
  return it == std::end(kCommands) ? nullptr : it;
}
