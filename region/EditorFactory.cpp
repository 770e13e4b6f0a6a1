#include "region/EditorFactory.h"

#include <map>
#include <mutex>

namespace {
struct Registry {
  std::mutex mu;
  std::map<int, EditorMaker> makers;
};
Registry& Makers() {
  static Registry registry;
  return registry;
}
}  // namespace

EditorRegistration::EditorRegistration(int requestType, EditorMaker maker) {
  Registry& r = Makers();
  std::lock_guard lock(r.mu);
  r.makers[requestType] = maker;
}

EditorMaker ReplaceEditorMaker(int requestType, EditorMaker maker) {
  Registry& r = Makers();
  std::lock_guard lock(r.mu);
  EditorMaker old = nullptr;
  auto it = r.makers.find(requestType);
  if (it != r.makers.end()) old = it->second;
  if (maker) r.makers[requestType] = maker;
  else r.makers.erase(requestType);
  return old;
}

bool IsEditorRequestType(int requestType) { return requestType >= 3 && requestType <= 20 && requestType != 7; }

int PageTypeOfRequest(int requestType) {
  if (!IsEditorRequestType(requestType)) return 0;
  return requestType == 4 ? kPlainEditorPageType : requestType;
}

std::unique_ptr<CParamVideo> MakeEditor(int requestType, int deviceId) {
  if (!IsEditorRequestType(requestType)) return nullptr;
  EditorMaker maker = nullptr;
  {
    Registry& r = Makers();
    std::lock_guard lock(r.mu);
    auto it = r.makers.find(requestType);
    if (it != r.makers.end()) maker = it->second;
  }
  if (maker) return maker(deviceId);
  // A type without a registered class (a test may take one away): the base
  // editor of its page type.
  auto editor = std::make_unique<CParamVideo>();
  editor->m_nPageType = PageTypeOfRequest(requestType);
  return editor;
}
