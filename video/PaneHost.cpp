/*
 * Keeps the panes of a view in two lists: m_panes owns them by index, and m_positions points to
 * the same panes in the order they are shown. Adding, removing, swapping and resetting change the
 * lists together and tell moved panes their new position, so that a pane's own look agrees with
 * its place. Paging hides every pane, then moves those of one page into the rectangles from Slots
 * and shows them; HitTest uses the same rectangles to get from a screen point back to a position.
 * The split and spacing setters only store values, which take effect at the next paging.
 */
#include "video/PaneHost.h"

#include <algorithm>
#include <mutex>

#include "common/JsonRead.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "sdk/KxPlay.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneLayout.h"
#include "video/ViewPlace.h"

// The index is the mode number. Modes 5 and 6 both have 10 windows, and 8 and 9 both have 13; only
// the layout kind tells them apart.
const SplitMode kSplitModeTable[kSplitModes] = {
    {1, 0},  {4, 0},  {6, 0},  {8, 0},  {9, 0},  {10, 0}, {10, 1}, {12, 0},
    {13, 0}, {13, 1}, {14, 0}, {16, 0}, {20, 0}, {25, 0}, {36, 0},
};

std::optional<int> SplitModeOf(const Json::Value& showMode) {
  const std::optional<std::int64_t> mode = JsonAsInt64(showMode);
  if (!mode || !showMode.isIntegral() || *mode < 0) return std::nullopt;
  // The limit is applied in 64 bits, so a huge number cannot wrap in the cast: 14 stays 14, while
  // 15 and above give 15.
  return static_cast<int>(std::min<std::int64_t>(*mode, kSplitModes));
}

CPaneHost::CPaneHost(CWnd& view) : m_view(view) {}

CPaneHost::~CPaneHost() { Clear(); }

void CPaneHost::Clear() {
  // The plain pointers go first, so none is left pointing at a deleted pane.
  m_positions.clear();
  m_panes.clear();
}

// ---- Life --------------------------------------------------------------------

CBasicVideoDlg* CPaneHost::Add(const PaneStyle& style) {
  auto pane = std::make_unique<CBasicVideoDlg>();
  const int index = Count();
  PaneLook look;
  look.borderColor = style.videoColor;
  look.selectedColor = style.selColor;
  look.borderWidth = style.border;
  look.eventWindow = style.eventWindow;
  look.kind = style.kind;
  look.channel = look.position = static_cast<std::uint8_t>(index);
  look.titleShown = style.titleShown;
  look.titleColor = style.titleColor;
  look.titleHeight = style.titleHeight;
  look.titleText = style.titleText;
  look.idleText = style.idleText;
  look.fullScreen = m_fullScreen ? 1 : 0;
  pane->SetLook(look);
  pane->SetSurfaceColor(style.videoColor);
  // On failure neither list has been touched yet, and the unique_ptr deletes the pane.
  if (!pane->Create(m_view.m_hWnd, RECT{0, 0, 0, 0}, false)) return nullptr;
  CBasicVideoDlg* made = pane.get();
  m_panes.push_back(std::move(pane));
  m_positions.push_back(made);
  return made;
}

void CPaneHost::RemoveLast() {
  if (m_panes.empty()) return;
  CBasicVideoDlg* gone = m_panes.back().get();
  const size_t last = m_positions.size() - 1;
  // The pane at the last position takes the place the deleted pane held, so
  // every position below the pane count keeps a pane.
  const size_t freed = gone->Look().position;
  // With panes 0, 1, 2 at positions [2, 0, 1], pane 2 goes and frees position 0; pane 1 moves
  // there from the end, leaving [1, 0].
  CBasicVideoDlg* moved = m_positions[last];
  if (moved != gone && freed < last) {
    m_positions[freed] = moved;
    moved->SetPosition(static_cast<int>(freed));
  }
  m_positions.pop_back();
  m_panes.pop_back();
}

CBasicVideoDlg* CPaneHost::Pane(int index) const {
  return index >= 0 && index < Count() ? m_panes[static_cast<size_t>(index)].get() : nullptr;
}

CBasicVideoDlg* CPaneHost::PaneAt(int position) const {
  return position >= 0 && position < static_cast<int>(m_positions.size()) ? m_positions[static_cast<size_t>(position)]
                                                                          : nullptr;
}

bool CPaneHost::Ready() const { return !m_panes.empty() && m_panes.back()->HasWindow(); }

// ---- Order -------------------------------------------------------------------

std::vector<int> CPaneHost::Order() const {
  std::vector<int> order;
  for (const CBasicVideoDlg* pane : m_positions) order.push_back(pane->Look().channel);
  return order;
}

void CPaneHost::ResetOrder() {
  for (size_t i = 0; i < m_panes.size(); ++i) {
    m_positions[i] = m_panes[i].get();
    m_panes[i]->SetPosition(static_cast<int>(i));
  }
}

bool CPaneHost::Swap(int first, int second) {
  CBasicVideoDlg* a = PaneAt(first);
  CBasicVideoDlg* b = PaneAt(second);
  // Swapping a position with itself also counts as no swap.
  if (!a || !b || a == b) return false;
  a->SetPosition(second);
  b->SetPosition(first);
  m_positions[static_cast<size_t>(first)] = b;
  m_positions[static_cast<size_t>(second)] = a;
  // Both rectangles are read before either window moves, otherwise the second would get the place
  // the first has just taken. They come in screen coordinates, while MoveWindow on a child expects
  // the parent's client coordinates.
  RECT ra{}, rb{};
  a->GetWindowRect(&ra);
  b->GetWindowRect(&rb);
  for (RECT* r : {&ra, &rb}) {
    POINT tl{r->left, r->top}, br{r->right, r->bottom};
    ScreenToClient(m_view.m_hWnd, &tl);
    ScreenToClient(m_view.m_hWnd, &br);
    *r = RECT{tl.x, tl.y, br.x, br.y};
  }
  a->MoveWindow(rb, TRUE);
  b->MoveWindow(ra, TRUE);
  return true;
}

// ---- Placement ---------------------------------------------------------------

void CPaneHost::SetSplit(int windowsPerPage, int layoutKind) {
  m_perPage = windowsPerPage;
  m_layoutKind = layoutKind;
}

void CPaneHost::SetSpacing(int margin, int padding) {
  m_margin = margin;
  m_padding = padding;
}

// The :: reaches the free function; the member of the same name would hide it.
int CPaneHost::PageCount() const { return ::PageCount(Count(), m_perPage); }

RECT CPaneHost::PageArea() const {
  RECT client{};
  if (m_view.HasWindow()) m_view.GetClientRect(&client);
  return RECT{client.left + m_padding, client.top + m_padding, client.right - m_padding, client.bottom - m_padding};
}

std::vector<RECT> CPaneHost::Slots() const {
  // The most windows a split mode puts on a page.
  std::vector<RECT> slots(64);
  // A page size outside 1 to 64 gives no slots, which also keeps the layout within the 64
  // rectangles.
  if (m_perPage <= 0 || m_perPage > 64) return {};
  CalcSplitLayout(slots.data(), m_layoutKind, PageArea(), m_perPage, m_margin, m_sixAsGrid ? 6 : 0);
  slots.resize(static_cast<size_t>(m_perPage));
  return slots;
}

void CPaneHost::ShowPreviousPage() {
  const int count = Count(), per = m_perPage;
  if (!m_view.HasWindow() || count == 0 || per <= 0) return;
  int p = m_page;
  // From page 0 or below, counting resumes from the end: if PageCount() is 3, page 0 becomes 3 and
  // page 2 is shown.
  if (p <= 0) p += PageCount();
  for (auto& pane : m_panes) pane->ShowWindow(SW_HIDE);
  // First position of page p - 1, brought into 0 to count - 1. With 10 panes, 4 per page and p = 3
  // it is 8, so positions 8 and 9 are shown and the loop ends at 10. In C++ the remainder of a
  // negative number is negative, hence the correction below.
  long long first = ((p - 1LL) * per) % count;
  if (first < 0) first += count;
  const std::vector<RECT> slots = Slots();
  for (int j = 0; j < per; ++j) {
    CBasicVideoDlg* pane = PaneAt(static_cast<int>(first + j));
    if (!pane) break;
    pane->MoveWindow(slots[static_cast<size_t>(j)], FALSE);
    pane->ShowWindow(SW_SHOW);
  }
  InvalidateRect(m_view.m_hWnd, nullptr, TRUE);
  m_page = p - 1;
}

void CPaneHost::ShowNextPage() {
  const int count = Count(), per = m_perPage;
  // With no more panes than fit on one page there is no next page, and the current one stays as it
  // is.
  if (!m_view.HasWindow() || per <= 0 || count / per == 0 || count == per) return;
  const int pages = PageCount();
  int p = m_page;
  if (p >= pages) p -= pages;
  for (auto& pane : m_panes) pane->ShowWindow(SW_HIDE);
  const std::vector<RECT> slots = Slots();
  for (int j = 0; j < per; ++j) {
    // A page before the first (a negative index from the page) is empty.
    const long long position = (p + 1LL) * per + j;
    // Positions run without gaps up to the pane count, so past this test PaneAt cannot return
    // null.
    if (position < 0 || position >= count) break;
    CBasicVideoDlg* pane = PaneAt(static_cast<int>(position));
    pane->MoveWindow(slots[static_cast<size_t>(j)], FALSE);
    pane->ShowWindow(SW_SHOW);
    InvalidateRect(pane->m_hWnd, nullptr, TRUE);
  }
  m_page = p + 1;
}

void CPaneHost::TurnPage(int page) {
  // Every page before the first is the same empty page; as -1 it keeps
  // page - 1 below, and every later count from it, within int.
  page = std::max(page, -1);
  // Stored even when nothing can be laid out yet, so Page() already answers with the requested
  // page.
  m_page = page;
  if (!Ready()) return;
  // Page 0 needs the other way because ShowNextPage does nothing when the panes fill one page or
  // less, while ShowPreviousPage lays out even 3 panes on a page of 4. For page 2 the next-page
  // way starts from 1 and shows positions 8 to 11 at 4 per page.
  if (page == 0) {
    m_page = 1;
    ShowPreviousPage();
  } else {
    m_page = page - 1;
    ShowNextPage();
  }
}

int CPaneHost::HitTest(POINT screen) const {
  const std::vector<RECT> slots = Slots();
  POINT p = screen;
  ScreenToClient(m_view.m_hWnd, &p);
  for (int j = 0; j < static_cast<int>(slots.size()); ++j) {
    const RECT& r = slots[static_cast<size_t>(j)];
    // Right and bottom edges are outside the slot, so a point belongs to one slot at most, and the
    // margins between slots belong to none.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
      // Slot 1 on page 2 with 4 per page is position 9. With only 9 panes that slot is empty and
      // the answer is -1.
      const long long position = j + static_cast<long long>(m_perPage) * m_page;
      return position >= 0 && position < Count() ? static_cast<int>(position) : -1;
    }
  }
  return -1;
}

// ---- Selection ---------------------------------------------------------------

bool CPaneHost::Select(int index) {
  if (index < 0 || index >= Count()) return false;
  if (index == m_selected) return true;
  // Removing panes leaves m_selected unchanged, so the old selection may no longer exist.
  if (CBasicVideoDlg* old = Pane(m_selected)) old->SetSelected(FALSE);
  m_selected = index;
  m_panes[static_cast<size_t>(index)]->SetSelected(TRUE);
  return true;
}

// ---- Full screen -------------------------------------------------------------

void CPaneHost::SetFullScreen(bool on, HWND owner) {
  // Asked again for the state it is in, it stays: a second "on" would save
  // the screen as the normal place, an "off" would show a hidden view.
  if (!m_view.HasWindow() || on == m_fullScreen) return;
  m_fullScreen = on;
  if (on) EnterFullScreen(m_view, owner, m_saved);
  else LeaveFullScreen(m_view, owner, m_saved);
  // The pane's menu offers "Exit Full Screen" meanwhile.
  for (auto& pane : m_panes) pane->SetInFullScreen(on);
  // Posted, not sent: the new layout happens when the window's thread next handles messages, after
  // this call has returned.
  m_view.PostMessage(WM_SIZE, 0, 0);
}

// ---- Proportion and zoom -----------------------------------------------------

void CPaneHost::SetRatio(int value, int first, int end) {
  // Stored first, because ApplyRatio reads the member. The range is cut to existing panes: -1 to
  // 100 with 4 panes means 0 to 3.
  m_ratio = value;
  for (int i = std::max(first, 0); i < std::min(end, Count()); ++i) ApplyRatio(*m_panes[static_cast<size_t>(i)]);
}

void CPaneHost::ApplyRatio(CBasicVideoDlg& pane) const { pane.ApplyProportion(m_ratio); }

void CPaneHost::ToggleZoomAll(int end) {
  // The view's flag flips whatever `end` is; panes from `end` on keep their zoom.
  m_zoomAll = !m_zoomAll;
  for (int i = 0; i < std::min(end, Count()); ++i) m_panes[static_cast<size_t>(i)]->ToggleDigitalZoom();
}

// ---- Answers of the pane lists -----------------------------------------------

std::string ListedName(const Json::Value& names, Json::ArrayIndex i) {
  // Checked before indexing, since jsoncpp rejects an index into a value that is neither an array
  // nor null.
  if (!names.isArray() || i >= names.size()) return {};
  return JsonAsText(names[i]).value_or("");
}

std::string FolderOfFirstDone(const Json::Value& answers) {
  for (const Json::Value& a : answers) {
    // An answer without a "Code" reads as -1 and is passed over like a failed one.
    if (JsonInt(a, "Code", -1) != 0) continue;
    const std::string url = JsonString(a, "Url");
    const size_t slash = url.rfind('\\');
    // The first answer with code 0 decides: without a backslash in its "Url" the result is empty,
    // and later answers are not tried.
    if (slash == std::string::npos) return "";
    // The + 1 keeps the backslash: in C:\Rec\a.jpg the last one is at 6, so 7 characters remain,
    // C:\Rec\. A longer folder is cut at 259 bytes and may then lack its final backslash.
    return url.substr(0, std::min<size_t>(slash + 1, 259));
  }
  return "";
}
