// The JSON library's conversions the field engine takes values with,
// refusing where the library would throw.
#include "common/Field.h"

namespace pf {

bool TakeInt(const Json::Value& v, int64_t& out) {
  switch (v.type()) {
    case Json::nullValue: out = 0; return true;
    case Json::booleanValue: out = v.asBool() ? 1 : 0; return true;
    case Json::intValue:
    case Json::uintValue:
      if (!v.isInt()) return false;
      out = v.asInt();
      return true;
    case Json::realValue: {
      double d = v.asDouble();
      if (!(d >= -2147483648.0 && d <= 2147483647.0)) return false;
      out = static_cast<int32_t>(d);
      return true;
    }
    default: return false;
  }
}

bool TakeUInt(const Json::Value& v, int64_t& out) {
  switch (v.type()) {
    case Json::nullValue: out = 0; return true;
    case Json::booleanValue: out = v.asBool() ? 1 : 0; return true;
    case Json::intValue:
    case Json::uintValue:
      if (!v.isUInt()) return false;
      out = v.asUInt();
      return true;
    case Json::realValue: {
      double d = v.asDouble();
      if (!(d >= 0.0 && d <= 4294967295.0)) return false;
      out = static_cast<uint32_t>(d);
      return true;
    }
    default: return false;
  }
}

bool TakeInt64(const Json::Value& v, int64_t& out) {
  switch (v.type()) {
    case Json::nullValue: out = 0; return true;
    case Json::booleanValue: out = v.asBool() ? 1 : 0; return true;
    case Json::intValue:
    case Json::uintValue:
      if (!v.isInt64()) return false;
      out = v.asInt64();
      return true;
    case Json::realValue: return TakeTruncated(v, out);
    default: return false;
  }
}

bool TakeUInt64(const Json::Value& v, uint64_t& out) {
  switch (v.type()) {
    case Json::nullValue: out = 0; return true;
    case Json::booleanValue: out = v.asBool() ? 1 : 0; return true;
    case Json::intValue:
    case Json::uintValue:
      if (!v.isUInt64()) return false;
      out = v.asUInt64();
      return true;
    case Json::realValue: {
      double d = v.asDouble();
      if (!(d >= 0.0 && d < 18446744073709551616.0)) return false;
      out = static_cast<uint64_t>(d);
      return true;
    }
    default: return false;
  }
}

bool TakeDouble(const Json::Value& v, double& out) {
  switch (v.type()) {
    case Json::nullValue: out = 0; return true;
    case Json::booleanValue: out = v.asBool() ? 1 : 0; return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: out = v.asDouble(); return true;
    default: return false;
  }
}

bool TakeTruncated(const Json::Value& v, int64_t& out) {
  double d = 0;
  if (!TakeDouble(v, d)) return false;
  // Beyond 64 bits the cut has no defined value: a wrong kind, as a text is.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
  out = static_cast<int64_t>(d);
  return true;
}

bool TakeBool(const Json::Value& v, bool& out) {
  switch (v.type()) {
    case Json::nullValue: out = false; return true;
    case Json::booleanValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: out = v.asBool(); return true;
    default: return false;
  }
}

bool TakeText(const Json::Value& v, std::string& out) {
  switch (v.type()) {
    case Json::nullValue: out.clear(); return true;
    case Json::stringValue:
    case Json::booleanValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: out = v.asString(); return true;
    default: return false;
  }
}

}  // namespace pf
