/*
 * Keeps at most one shared talk per player handle: Obtain makes it, Find looks it up, and Remove
 * takes it out and stops it, with m_mutex guarding the map.
 */
#include "kxplay/TalkTable.h"

#include "kxplay/Players.h"
#include "platform/Clock.h"

namespace kxplay {

TalkTable& TalkTable::Get() {
  static auto* table = new TalkTable();  // talk threads may outlive static destruction
  return *table;
}

std::shared_ptr<TalkPlayer> TalkTable::Obtain(KxPlayer player) {
  auto found = Players::Get().Find(player);
  if (!found || found->Kind() != KXPLAY_TALK) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto& talk = m_talks[player];
  if (!talk) talk = std::make_shared<TalkPlayer>(player);
  return talk;
}

std::shared_ptr<TalkPlayer> TalkTable::Find(KxPlayer player) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_talks.find(player);
  return it == m_talks.end() ? nullptr : it->second;
}

bool TalkTable::AllAsleep() {
  TalkTable& table = Get();
  // The probe must not block, so a lock held elsewhere counts as not asleep.
  std::unique_lock<std::mutex> lock(table.m_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  for (auto& entry : table.m_talks)
    if (!entry.second->Asleep()) return false;
  return true;
}

namespace {
// The comma expression registers the probe during static initialization; the constant exists just
// for that.
const bool g_talksProbed = (AddIdleProbe(&TalkTable::AllAsleep), true);
}  // namespace

void TalkTable::Remove(KxPlayer player) {
  std::shared_ptr<TalkPlayer> talk;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_talks.find(player);
    if (it == m_talks.end()) return;
    talk = std::move(it->second);
    m_talks.erase(it);
  }
  // Stopped after the table's lock is released, since a callback still running may need that lock
  // for a talk call of its own.
  talk->Stop();
}

}  // namespace kxplay
