/*
 * Checks that the reader rebuilds framed messages from chunks of several sizes and refuses
 * malformed frames.
 */
#include "shell/wire/Wire.h"

#include <gtest/gtest.h>

namespace {

TEST(Wire, MessagesComeWholeWhateverTheSplit) {
  Json::Value a, b;
  a["op"] = "call";
  a["text"] = "{\"MainType\":91}";
  b["op"] = "event";
  std::string longText(100000, 'x');
  longText.append("\xE4\xB8\xAD");  // with UTF-8
  b["text"] = longText;
  const std::string bytes = wire::Frame(a) + wire::Frame(b);
  // Steps of 1 and 3 cut the 4-byte prefix itself; bytes.size() hands over both messages at once,
  // so one Add must yield two.
  for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, bytes.size()}) {
    wire::Reader reader;
    std::vector<Json::Value> got;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
      reader.Add(bytes.data() + at, std::min(step, bytes.size() - at));
      Json::Value m;
      wire::Reader::Result r;
      while ((r = reader.Next(&m)) == wire::Reader::Result::Message) got.push_back(m);
      // Holds after the last chunk too, when both messages are out and no bytes are left.
      ASSERT_EQ(r, wire::Reader::Result::NeedMore);
    }
    ASSERT_EQ(got.size(), 2u) << "step " << step;
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
  }
}

TEST(Wire, RefusesWhatIsNotAnObjectOrTooLarge) {
  // The explicit sizes keep the prefix's zero bytes, where a plain C string would end: 4 + 5 = 9
  // for the array.
  const std::string cases[] = {
      std::string("\x05\0\0\0[1,2]", 9),          // an array
      std::string("\x03\0\0\0{x}", 7),            // not JSON
      std::string("\xFF\xFF\xFF\x7F", 4) + "{}",  // a length beyond the limit
  };
  for (const std::string& bytes : cases) {
    wire::Reader reader;
    reader.Add(bytes.data(), bytes.size());
    Json::Value m;
    EXPECT_EQ(reader.Next(&m), wire::Reader::Result::Bad) << bytes;
  }
}

}  // namespace
