// The table of players by handle. Handles are never 0 and not reused while
// the table holds them.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include "kxplay/Player.h"

namespace kxplay {

class Players {
 public:
  static Players& Get();
  KxPlayer Create(int kind);
  std::shared_ptr<Player> Find(KxPlayer player);
  // Removes the player from the table; the caller stops it.
  std::shared_ptr<Player> Take(KxPlayer player);
  void ForEach(const std::function<void(Player&)>& f);
  int Count();
  // Every player's thread waits (the idle probe of a test clock).
  static bool AllAsleep();

 private:
  Players() = default;
  std::mutex m_mutex;
  KxPlayer m_next = 1;
  std::map<KxPlayer, std::shared_ptr<Player>> m_players;
};

}  // namespace kxplay
