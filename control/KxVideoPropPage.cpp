/*
 * Opens the property page as a plain window with one label, and counts each showing. Show is
 * static and needs no page object; the reference-counted object made by CreateObject only answers
 * IUnknown and IPersist.
 */
#include "control/KxVideoPropPage.h"

#include "control/Guids.h"
#include "control/Resources.h"

namespace {
// Counts over the whole process and is never reset, so callers compare two readings.
std::atomic<int> g_shown{0};
}

// The count starts at 1, so the caller owns that reference and must Release it.
IUnknown* CKxVideoPropPage::CreateObject() { return new CKxVideoPropPage(); }

void CKxVideoPropPage::Show(HWND owner) {
  WindowParams dialog;
  dialog.text = LoadResString(IDS_KXVIDEO_PPG_CAPTION);
  dialog.className = "KxVideoPropPage";
  dialog.rect = {0, 0, 250, 62};
  (void)owner;  // a top-level dialog owned by the control's window
  HWND page = CreatePlatformWindow(dialog, nullptr);
  WindowParams label;
  label.parent = page;
  label.text = u"KxVideo Control";
  label.className = "Static";
  label.rect = {10, 10, 240, 30};
  CreatePlatformWindow(label, nullptr);
  ++g_shown;
  DestroyWindow(page);
}

int CKxVideoPropPage::ShownCount() { return g_shown; }

HRESULT CKxVideoPropPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPersist) {
    *out = static_cast<IPersist*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CKxVideoPropPage::AddRef() { return ++m_refs; }

ULONG CKxVideoPropPage::Release() {
  // Kept in a local because the member is gone once the object deletes itself.
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CKxVideoPropPage::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_KxVideoPropPage;
  return S_OK;
}
