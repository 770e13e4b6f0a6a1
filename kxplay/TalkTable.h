// The talks of the talk players, by player handle. A talk player's talk
// exists from its first talk call until the player is destroyed.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include "kxplay/TalkPlayer.h"

namespace kxplay {

class TalkTable {
 public:
  static TalkTable& Get();
  // The talk of a talk player, made on first use; null for any other player.
  std::shared_ptr<TalkPlayer> Obtain(KxPlayer player);
  // The talk when there is one.
  std::shared_ptr<TalkPlayer> Find(KxPlayer player);
  // Stops and forgets the player's talk (the player goes).
  void Remove(KxPlayer player);
  // Every talk's thread waits (the idle probe of a test clock).
  static bool AllAsleep();

 private:
  TalkTable() = default;
  std::mutex m_mutex;
  std::map<KxPlayer, std::shared_ptr<TalkPlayer>> m_talks;
};

}  // namespace kxplay
