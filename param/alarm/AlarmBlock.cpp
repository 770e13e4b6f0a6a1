// A page id the web page may ask for that no device serves: reads fail and
// writes fail, and the device is never asked.
#include "param/PageRegistry.h"
#include "param/ParamBase.h"

namespace {
namespace KX_FILE_ID {

class AlarmBlock : public CParamBase {
 public:
  PageAnswer Query(const PageCall&, int) override { return PageStatus::Err; }
  int Set(const PageCall&, const Json::Value&) override { return ParamResultFailed; }
};

KX_REGISTER_PAGE(582, AlarmBlock);

}  // namespace KX_FILE_ID
}  // namespace
