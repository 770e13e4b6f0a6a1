/*
 * Reads the records again before a settable page's write, and refuses it if that fails or their
 * count changed.
 */
#include "param/SharedRecordsPage.h"

int CSharedRecordsPage::Set(const Json::Value& param) {
  if (!(Layout().ops & pf::kOpSet)) return CTablePage::Set(param);
  if (!param.isArray() || !HoldsCurrentRecords()) return ParamResultFailed;
  const size_t shown = Items().Count();
  if (!Query(0).Ok() || Items().Count() != shown) return ParamResultFailed;
  return CTablePage::Set(param);
}
