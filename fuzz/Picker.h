// Values for the structured target, chosen by the input's bytes: mostly the
// ones a page sends (and the handlers tell apart), sometimes any number or
// text, and now and then a value of another kind altogether.
#pragma once
#include <fuzzer/FuzzedDataProvider.h>
#include <json/json.h>

#include <cstdint>
#include <initializer_list>
#include <string>

class Picker {
 public:
  Picker(const std::uint8_t* data, std::size_t size, int deviceId) : m_in(data, size), m_deviceId(deviceId) {}

  bool Done() { return m_in.remaining_bytes() == 0; }
  // True one time in `oneIn`; never once the input is used up.
  bool Chance(int oneIn) { return m_in.ConsumeIntegralInRange(1, oneIn) == oneIn; }
  int Index(std::size_t count) { return m_in.ConsumeIntegralInRange<int>(0, static_cast<int>(count) - 1); }
  int Of(std::initializer_list<int> values) { return values.begin()[Index(values.size())]; }

  // A number: one of `usual`, else any 32-bit one.
  Json::Value Number(std::initializer_list<int> usual);
  // A text: one of `usual`, else a short one of any bytes.
  Json::Value Text(std::initializer_list<const char*> usual);
  Json::Value Flag();
  // A path on the drives the control knows, or one that leaves them.
  Json::Value Path();
  // The page's own login, mostly; else another DeviceID.
  Json::Value Id();
  // A value of any kind (null, numbers at the edges, texts, arrays, objects).
  Json::Value Odd();
  // An array of `Item`s, up to `most`.
  template <typename Item>
  Json::Value ArrayOf(int most, Item item) {
    Json::Value list(Json::arrayValue);
    for (int n = m_in.ConsumeIntegralInRange(0, most); n > 0; --n) list.append(item());
    return list;
  }
  std::string Bytes(std::size_t most) { return m_in.ConsumeRandomLengthString(most); }

 private:
  // `usual` stands for the page's value; now and then one of another kind.
  Json::Value Usual(Json::Value usual);

  FuzzedDataProvider m_in;
  int m_deviceId;
};
