#include "control/PartList.h"

void PartList::TearDown() {
  for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) (*it)->Stop();
  // An entry outlives its part until the walk is done: a part that calls
  // back into the list while it goes finds the parts already gone empty.
  for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) (*it)->Release();
  std::erase_if(m_parts, [](const std::unique_ptr<Step>& part) { return part->Owned(); });
}

void PartList::Resize(const RECT& client) const {
  for (const auto& part : m_parts) part->Resize(client);
}

void PartList::Escape() const {
  for (const auto& part : m_parts) part->Escape();
}

void PartList::WindowCreated(HWND owner) const {
  for (const auto& part : m_parts) part->WindowCreated(owner);
}
