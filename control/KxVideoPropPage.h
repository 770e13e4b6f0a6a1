// The control's property page: a dialog with a caption and a static text; the
// control has no properties to exchange.
#pragma once
#include "platform/OleControl.h"

class CKxVideoPropPage : public IPersist {
 public:
  static IUnknown* CreateObject();
  // Shows the page over `owner` (the properties verb). Headless, the dialog
  // is created, recorded and closed again.
  static void Show(HWND owner);
  static int ShownCount();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetClassID(CLSID* clsid) override;
  virtual ~CKxVideoPropPage() = default;

 private:
  std::atomic<ULONG> m_refs{1};
};
