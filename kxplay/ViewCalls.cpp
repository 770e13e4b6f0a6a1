// The calls on what a player shows over and of the picture: on-screen
// texts, the view area and the fisheye view.
#include "kxplay/Players.h"
#include "sdk/KxPlay.h"

using kxplay::Players;

// An unknown player and a refused item both answer -1: the texts are reached only through a found
// player.
extern "C" int KxPlaySetOsdString(KxPlayer player, int index, const void* item) {
  auto found = Players::Get().Find(player);
  return found && found->Osd().Set(index, item) ? 0 : -1;
}

extern "C" int KxPlayRemoveOsdstring(KxPlayer player, int index) {
  auto found = Players::Get().Find(player);
  return found && found->Osd().Remove(index) ? 0 : -1;
}

extern "C" int KxPlayGetAllOsdstring(KxPlayer player, void* header, void* items) {
  auto found = Players::Get().Find(player);
  if (!found) return -1;
  // What GetAll does is not passed on: once the player is found, the call answers 0, so -1 stands
  // for an unknown player alone.
  found->Osd().GetAll(header, items);
  return 0;
}

extern "C" int KxPlayAdjustViewArea(KxPlayer player, int cutLeft, int cutRight, int cutTop, int cutBottom) {
  // Negative cuts are refused before the player is looked up; zero is accepted on every side.
  if (cutLeft < 0 || cutRight < 0 || cutTop < 0 || cutBottom < 0) return -1;
  auto found = Players::Get().Find(player);
  if (!found) return -1;
  found->SetViewArea(kxplay::ViewCut{cutLeft, cutRight, cutTop, cutBottom});
  return 0;
}

extern "C" int KxPlayFishSetMode(KxPlayer player, int mode) {
  auto found = Players::Get().Find(player);
  return found && found->Fish().SetMode(mode) ? 0 : -1;
}

// The request goes through unread; -1 covers an unknown player as well as a refused request.
extern "C" int KxPlayFishControl(KxPlayer player, void* request) {
  auto found = Players::Get().Find(player);
  return found && found->Fish().Control(request) ? 0 : -1;
}
