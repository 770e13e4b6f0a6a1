/*
 * Turns a request type into a new editor. MakeEditor first rejects types that build none, then
 * looks for a replacement maker, then for a row in the table, and last falls back to a base
 * editor. The replacements are shared state behind a mutex, while the table is constant and is
 * read without one.
 */
#include "region/EditorFactory.h"

#include <map>
#include <mutex>

#include "region/ClipEngine.h"
#include "region/CrossingRuleEditor.h"
#include "region/FaceRuleEditor.h"
#include "region/GoodsLostRuleEditor.h"
#include "region/IntrusionRuleEditor.h"
#include "region/MotionEngine.h"
#include "region/OsdEngine.h"
#include "region/PerimeterZoneEditor.h"
#include "region/PirEngine.h"
#include "region/PrivacyEngine.h"
#include "region/RectEngine.h"
#include "region/RegionEditor.h"
#include "region/RuleEngine.h"

namespace {

// An editor of page type `PageType` around an engine made of `args`.
template <typename Engine, int PageType, typename... Args>
std::unique_ptr<CParamVideo> New(Args&&... args) {
  // The page type is a template argument, so the table's lambdas need no captures and convert to
  // the plain function pointers that EditorMaker requires.
  return std::make_unique<CRegionEditor<Engine>>(PageType, std::forward<Args>(args)...);
}

struct EditorRow {
  int requestType;  // also the editor's page type
  EditorMaker make;
};

// A new editor needs a row here and a type that IsEditorRequestType accepts, since that check
// comes before the lookup. Without a row, an accepted type gets the base editor, as request 4
// does.
constexpr EditorRow kEditors[] = {
    {3, [](int deviceId) { return New<OsdEngine, 3>(deviceId); }},
    {5, [](int) { return New<PrivacyEngine, 5>(); }},
    {6, [](int) { return New<MotionEngine, 6>(); }},
    {8, [](int) { return New<RectEngine, 8>(kRoiKeys); }},
    {9, [](int) { return New<RuleEngine<CrossingRuleEditor>, 9>(); }},
    {10, [](int) { return New<RuleEngine<PerimeterZoneEditor>, 10>(); }},
    {11, [](int) { return New<RuleEngine<GoodsLostRuleEditor>, 11>(); }},
    {12, [](int) { return New<RuleEngine<FaceRuleEditor>, 12>(true); }},  // human: size boxes by the client
    {13, [](int) { return New<RuleEngine<FaceRuleEditor>, 13>(false); }},
    {14, [](int) { return New<RuleEngine<CrossingRuleEditor>, 14>(); }},  // people counting
    {15, [](int) { return New<ClipEngine, 15>(); }},
    {16, [](int) { return New<PirEngine, 16>(); }},
    {17, [](int) { return New<RuleEngine<IntrusionRuleEditor>, 17>(); }},
    {18, [](int) { return New<RectEngine, 18>(kMeterKeys); }},
    {19, [](int) { return New<RectEngine, 19>(kNewUserKeys); }},
    {20, [](int) { return New<MotionEngine, 20>(true); }},  // flood light: colours from the page
};

EditorMaker TableMaker(int requestType) {
  for (const EditorRow& row : kEditors)
    if (row.requestType == requestType) return row.make;
  return nullptr;
}

struct Overrides {
  std::mutex mu;
  std::map<int, EditorMaker> makers;
};
// Built on first use, so it is ready even when called during the start-up of other static objects.
Overrides& TestOverrides() {
  static Overrides overrides;
  return overrides;
}

// The base editor of the request's page type.
std::unique_ptr<CParamVideo> BaseEditor(int requestType) {
  // A base editor has no engine and gets its page type set here; the table's editors receive
  // theirs through the constructor.
  auto editor = std::make_unique<CParamVideo>();
  editor->m_nPageType = PageTypeOfRequest(requestType);
  return editor;
}

}  // namespace

EditorMaker ReplaceEditorMaker(int requestType, EditorMaker maker) {
  Overrides& o = TestOverrides();
  std::lock_guard lock(o.mu);
  EditorMaker old = nullptr;
  // The previous maker is read before the entry changes, so a test can hand the returned value
  // back later to restore it; null then erases the entry and brings back the table's row.
  if (auto it = o.makers.find(requestType); it != o.makers.end()) old = it->second;
  if (maker) o.makers[requestType] = maker;
  else o.makers.erase(requestType);
  return old;
}

bool IsEditorRequestType(int requestType) { return requestType >= 3 && requestType <= 20 && requestType != 7; }

int PageTypeOfRequest(int requestType) {
  if (!IsEditorRequestType(requestType)) return 0;
  // Request 7 is refused above, so page type 7 comes only from request 4.
  return requestType == 4 ? kPlainEditorPageType : requestType;
}

std::unique_ptr<CParamVideo> MakeEditor(int requestType, int deviceId) {
  if (!IsEditorRequestType(requestType)) return nullptr;
  EditorMaker maker = nullptr;
  {
    // The lock covers only the lookup. The maker runs after it is released, so a maker that itself
    // calls MakeEditor or ReplaceEditorMaker does not block on this mutex.
    Overrides& o = TestOverrides();
    std::lock_guard lock(o.mu);
    if (auto it = o.makers.find(requestType); it != o.makers.end()) maker = it->second;
  }
  if (!maker) maker = TableMaker(requestType);
  return maker ? maker(deviceId) : BaseEditor(requestType);
}
