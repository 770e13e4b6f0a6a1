/*
 * Both Register overloads reduce their argument to a Maker and hand it to Enter, which alone
 * changes the two containers; the readers take the same mutex. Names and layouts are kept as bare
 * pointers, so both must outlive the registry.
 */
#include "param/PageRegistry.h"

#include "param/TablePage.h"

CPageRegistry& CPageRegistry::Global() {
  static CPageRegistry registry;
  return registry;
}

bool CPageRegistry::Enter(int pageId, const Maker& maker, const std::string& fault) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The name is tested for null before its first character is read. Ids of 0 and below are
  // refused.
  bool ok = fault.empty() && pageId > 0 && maker.name && *maker.name && (maker.factory || maker.layout) &&
            !m_makers.count(pageId);
  if (ok) m_makers[pageId] = maker;
  else
    m_refused.push_back(std::to_string(pageId) + " " + (maker.name ? maker.name : "") +
                        (fault.empty() ? "" : ": " + fault));
  return ok;
}

bool CPageRegistry::Register(int pageId, const char* name, Factory factory) {
  return Enter(pageId, Maker{name, factory, nullptr}, {});
}

bool CPageRegistry::Register(const pf::PageLayout& layout) {
  return Enter(layout.pageId, Maker{layout.name, nullptr, &layout}, pf::CheckPageLayout(layout));
}

std::unique_ptr<CParamBase> CPageRegistry::Create(int pageId) const {
  // The maker is copied out so that the page's constructor runs without the lock; one that used
  // this registry would otherwise lock the same mutex twice.
  Maker maker;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_makers.find(pageId);
    if (it == m_makers.end()) return nullptr;
    maker = it->second;
  }
  if (maker.layout) return std::make_unique<CTablePage>(*maker.layout);
  return std::unique_ptr<CParamBase>(maker.factory());
}

std::vector<CPageRegistry::Entry> CPageRegistry::Entries() const {
  std::lock_guard<std::mutex> lock(m_lock);
  std::vector<Entry> entries;
  for (const auto& [id, maker] : m_makers) entries.push_back({id, maker.name});
  return entries;
}

std::vector<std::string> CPageRegistry::Refused() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_refused;
}
