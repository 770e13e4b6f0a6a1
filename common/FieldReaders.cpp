// The field engine takes values with the common reader family: a null is the
// zero value, anything else as the JSON library would convert it, refused
// where the library would throw.
#include "common/Field.h"
#include "common/JsonRead.h"

namespace pf {

bool TakeInt(const Json::Value& v, int64_t& out) { return JsonTakeOrZero(v, JsonAsInt32, out); }
bool TakeUInt(const Json::Value& v, int64_t& out) { return JsonTakeOrZero(v, JsonAsUInt32, out); }
bool TakeInt64(const Json::Value& v, int64_t& out) { return JsonTakeOrZero(v, JsonAsInt64, out); }
bool TakeUInt64(const Json::Value& v, uint64_t& out) { return JsonTakeOrZero(v, JsonAsUInt64, out); }
bool TakeDouble(const Json::Value& v, double& out) { return JsonTakeOrZero(v, JsonAsDouble, out); }
bool TakeTruncated(const Json::Value& v, int64_t& out) { return JsonTakeOrZero(v, JsonAsTruncated, out); }
bool TakeBool(const Json::Value& v, bool& out) { return JsonTakeOrZero(v, JsonAsBool, out); }
bool TakeInt32Bits(const Json::Value& v, int64_t& out) { return JsonTakeOrZero(v, JsonAsInt32Bits, out); }
bool TakeText(const Json::Value& v, std::string& out) { return JsonTakeOrZero(v, JsonAsTextForm, out); }

}  // namespace pf
