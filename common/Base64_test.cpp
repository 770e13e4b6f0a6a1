/*
 * Checks the encoder and both decoders, first with fixed vectors, then with padding, small buffers
 * and malformed text, and last with random input. Buffers are filled with a marker before a call,
 * so a missing NUL or a write too far shows as a wrong byte.
 */
#include "common/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Base64, Rfc4648Vectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, text] : vectors) {
    EXPECT_EQ(Base64Encode(plain.data(), plain.size()), text);
    EXPECT_EQ(Base64Decode(text), B(plain)) << text;
    // Room for the longest vector, six bytes, and its NUL.
    std::uint8_t buf[8];
    std::memset(buf, 0xAA, sizeof buf);
    ASSERT_EQ(Base64Decode(text, buf, sizeof buf), plain.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), plain);  // NUL behind the bytes
  }
}

TEST(Base64, PaddedShortGroupsEndWithANul) {
  std::uint8_t buf[6];
  std::memset(buf, 0xAA, sizeof buf);
  EXPECT_EQ(Base64Decode("TWE=", buf, sizeof buf), 2u);
  // The fourth byte keeps its marker: one NUL is written, and the rest of the buffer is left
  // alone.
  EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{0x4D, 0x61, 0x00, 0xAA}));
  std::memset(buf, 0xAA, sizeof buf);
  EXPECT_EQ(Base64Decode("TQ==", buf, sizeof buf), 1u);
  EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{0x4D, 0x00, 0xAA}));
}

TEST(Base64, OneBlockGives172CharactersEndingInOnePad) {
  std::uint8_t block[kProtectedBlockSize];
  // As 7 is odd, the 128 bytes all differ, and a swapped or repeated byte cannot pass unseen.
  for (std::size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // One place for the NUL and one behind it that has to keep its "x".
  char text[kProtectedTextLength + 2];
  std::memset(text, 'x', sizeof text);
  Base64Encode(text, block);
  EXPECT_EQ(std::strlen(text), kProtectedTextLength);
  EXPECT_EQ(text[kProtectedTextLength + 1], 'x');
  // 128 is 42 groups of three bytes and two bytes more, so the 43rd group ends in a single "=".
  EXPECT_EQ(text[171], '=');
  EXPECT_NE(text[170], '=');
  EXPECT_EQ(Base64Decode(text), Bytes(block, block + sizeof block));
}

TEST(Base64, DecoderKeepsToItsTextAndItsBuffer) {
  // The s suffix keeps the NUL inside the string, and the split literal stops the hex escape from
  // taking the "a" after it as a digit. In the "*" group, 0xFF << 2 with the 2 from "m" is cut to
  // 0xFE. A "=" in first place is looked up like any stranger, and 0xFF << 2 with the 1 from "Q"
  // gives 0xFD.
  const struct {
    std::string text;
    Bytes decoded;
  } cases[] = {
      {"Zm9vYg", B("foob")},  // no padding
      {"Zm9vY", B("foo")},    // a lone last character carries no byte
      {"Zm9", B("fo")},
      {"Z", {}},
      {"TQ==\0Zm9v"s, B("M")},  // ends at a NUL
      {"Zm9v*mFyYmFy", B("foo\xFE"
                         "arbar")},  // a stranger spoils its own group only
      {"=Q==", {0xFD}},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text), c.decoded) << c.text;

  // Capacity: decoded bytes beyond it are dropped, the NUL only goes in when
  // there is room, and nothing past the buffer is touched.
  std::uint8_t buf[8];
  // Nothing fits, part fits, all six bytes fit without a NUL, and all fit with one.
  for (std::size_t cap : {0u, 3u, 6u, 7u}) {
    std::memset(buf, 0xAA, sizeof buf);
    std::size_t n = Base64Decode("Zm9vYmFy", buf, cap);
    EXPECT_EQ(n, std::min<std::size_t>(cap, 6));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), std::string("foobar").substr(0, n));
    for (std::size_t i = cap; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0xAA) << "cap " << cap << " byte " << i;
    if (cap > 6) { EXPECT_EQ(buf[6], 0); }
  }
  EXPECT_EQ(Base64Decode("Zm9v", nullptr, 4), 0u);
}

// Random texts of random lengths, in exact-size heap buffers so that the
// address sanitizer sees any read past the text or write past the output.
TEST(Base64, RandomTextsStayInBounds) {
  // The fixed seed gives the same texts in each run, so a failure can be repeated.
  std::mt19937 rng(20261214);
  // The extra "=" signs make padding turn up in odd places more often.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/===";
  for (int round = 0; round < 3000; ++round) {
    std::size_t length = rng() % 300;
    auto text = std::make_unique<char[]>(length);
    for (std::size_t i = 0; i < length; ++i)
      text[i] = rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
    std::string_view view(text.get(), length);
    Bytes whole = Base64Decode(view);
    // The same bound the vector decoder reserves.
    ASSERT_LE(whole.size(), length / 4 * 3 + 2);
    // From 0 to one more than the text's length, so the buffer is at times too small and at times
    // larger than needed.
    std::size_t cap = rng() % (length + 2);
    auto out = std::make_unique<std::uint8_t[]>(cap);
    std::size_t n = Base64Decode(view, out.get(), cap);
    ASSERT_EQ(n, std::min(cap, whole.size()));
    ASSERT_TRUE(std::equal(out.get(), out.get() + n, whole.begin()));
  }
  for (int round = 0; round < 500; ++round) {
    // Lengths from 0 to 199 bring whole groups and both kinds of padding.
    Bytes data(rng() % 200);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    ASSERT_EQ(Base64Decode(Base64Encode(data.data(), data.size())), data);
  }
}

}  // namespace
