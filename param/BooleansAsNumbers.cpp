/*
 * Walks a JSON value recursively and replaces elements and members in a copy, so the caller's
 * value stays as it was.
 */
#include "param/BooleansAsNumbers.h"

Json::Value BooleansAsNumbers(const Json::Value& v) {
  if (v.isBool()) return Json::Value(v.asBool() ? 1 : 0);
  if (!v.isArray() && !v.isObject()) return v;
  Json::Value out = v;
  if (v.isArray()) {
    for (Json::ArrayIndex i = 0; i < v.size(); ++i) out[i] = BooleansAsNumbers(v[i]);
  } else {
    for (const std::string& key : v.getMemberNames()) out[key] = BooleansAsNumbers(v[key]);
  }
  return out;
}
