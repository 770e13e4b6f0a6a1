// Joining a player to a synchronous group.
#include "kxplay/Players.h"
#include "sdk/KxPlay.h"

using kxplay::Players;

extern "C" int KxPlayAddSyncPlayInstance(KxPlayer master, KxPlayer player) {
  auto group = Players::Get().Find(master);
  auto member = Players::Get().Find(player);
  if (!group || !member || group->Kind() != KXPLAY_SYNC_MASTER || member->Kind() != KXPLAY_RECORDED) return -1;
  member->JoinGroup(group->Group());
  // A group that plays already takes the newcomer along.
  if (group->Group()->Started()) member->Start();
  return 0;
}
