// A table page whose records other pages of the same parameter type write
// too (the schedules of type 520). Each page changes only its own fields,
// so a write reads the records again first and applies the request to what
// the device holds now: what another page wrote since this page's last
// read stays. A write still needs a read of this page on the current login
// before it, and fails when the new read fails or no longer delivers the
// records that read showed.
#pragma once
#include "param/TablePage.h"

class CSharedRecordsPage : public CTablePage {
 public:
  using CTablePage::CTablePage;
  using CTablePage::Set;
  int Set(const Json::Value& param) override;
};
