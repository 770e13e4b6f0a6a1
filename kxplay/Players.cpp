/*
 * Keeps the process's players in one table under a mutex and gives callers integer handles for
 * them. Lookups return shared pointers, so a player in use on one thread outlives its removal by
 * another. Table work is done under the lock, while ForEach calls its function outside it.
 */
#include "kxplay/Players.h"

#include "platform/Clock.h"

#include <vector>

namespace kxplay {

Players& Players::Get() {
  static auto* players = new Players();  // lives to the end of the process
  return *players;
}

KxPlayer Players::Create(int kind) {
  std::lock_guard<std::mutex> lock(m_mutex);
  KxPlayer handle = m_next;
  while (m_players.count(handle)) handle = handle >= 0x7FFFFFFF ? 1 : handle + 1;
  // Past 0x7FFFFFFF the count goes back to 1, so handles stay positive and 0 can mean failure.
  m_next = handle >= 0x7FFFFFFF ? 1 : handle + 1;
  m_players[handle] = std::make_shared<Player>(handle, kind);
  return handle;
}

std::shared_ptr<Player> Players::Find(KxPlayer player) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_players.find(player);
  return it == m_players.end() ? nullptr : it->second;
}

std::shared_ptr<Player> Players::Take(KxPlayer player) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_players.find(player);
  if (it == m_players.end()) return nullptr;
  auto found = std::move(it->second);
  m_players.erase(it);
  return found;
}

void Players::ForEach(const std::function<void(Player&)>& f) {
  std::vector<std::shared_ptr<Player>> all;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copies the pointers so that `f` may itself call Find or Take, which would otherwise deadlock
    // on the mutex.
    for (auto& entry : m_players) all.push_back(entry.second);
  }
  for (auto& player : all) f(*player);
}

bool Players::AllAsleep() {
  Players& players = Get();
  // Never blocks: a table or player in use reads as busy.
  std::unique_lock<std::mutex> lock(players.m_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  for (auto& entry : players.m_players)
    if (!entry.second->Asleep()) return false;
  return true;
}

namespace {
// Registers the probe during static initialisation; the comma expression only supplies a value to
// initialise with.
const bool g_playersProbed = (AddIdleProbe(&Players::AllAsleep), true);
}  // namespace

int Players::Count() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_players.size());
}

}  // namespace kxplay
