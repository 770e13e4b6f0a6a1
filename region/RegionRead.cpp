#include "region/RegionRead.h"

#include "common/Json.h"
#include "common/TextConv.h"

CString RegionsAnswer(const Json::Value& value) {
  Json::Value answer;
  answer["Code"] = 0;
  answer["Data"] = value;
  return CString(Utf8ToWide(JsonWrite(answer)));
}
