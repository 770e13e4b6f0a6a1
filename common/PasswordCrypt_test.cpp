#include "common/PasswordCrypt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "common/Aes.h"
#include "common/Base64.h"

namespace {

using namespace std::string_literals;

class PasswordCrypt : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("KX_PASSWORD_KEY");
    AesInit();
  }
};

TEST_F(PasswordCrypt, ProtectedFormUnderTheDefaultKey) {
  // Computed with an independent AES-128-ECB and base64 over "admin" and
  // 123 zero bytes: what other copies and the pages expect.
  const std::string expected =
      "tqPtpRm61nt+aYSIvsnPhK6e3XIeuE3JnciGTmyhAUKunt1yHrhNyZ3Ihk5soQFCrp7dch64TcmdyIZObKEBQq6e3XIeuE3JnciGTmyhAUKunt1y"
      "HrhNyZ3Ihk5soQFCrp7dch64TcmdyIZObKEBQq6e3XIeuE3JnciGTmyhAUI=";
  EXPECT_EQ(ProtectPassword("admin"), expected);
  EXPECT_EQ(ReadProtectedPassword(expected), "admin");
}

TEST_F(PasswordCrypt, RoundTripsAndShape) {
  const std::string passwords[] = {"", "0123456789abcdef", "p\xC3\xA4ss word!", std::string(127, 'x')};
  for (const auto& plain : passwords) {
    std::string text = ProtectPassword(plain);
    EXPECT_EQ(text.size(), kProtectedTextLength) << plain;
    EXPECT_EQ(text.find('='), kProtectedTextLength - 1) << plain;
    EXPECT_EQ(ReadProtectedPassword(text), plain);
  }
}

TEST_F(PasswordCrypt, EmptyAndSixteenByteBlocks) {
  std::uint8_t zeros[kAesBlockSize] = {};
  AesEncryptBlock(zeros);
  // The empty password is eight encrypted zero blocks.
  std::string eight;
  for (int i = 0; i < 8; ++i) eight.append(reinterpret_cast<char*>(zeros), sizeof zeros);
  EXPECT_EQ(ProtectPassword(""), Base64Encode(eight.data(), eight.size()));
  // Sixteen bytes fill the first block; the second stays all zeros.
  auto decoded = Base64Decode(ProtectPassword("0123456789abcdef"));
  ASSERT_EQ(decoded.size(), kProtectedBlockSize);
  EXPECT_TRUE(std::equal(zeros, zeros + kAesBlockSize, decoded.begin() + kAesBlockSize));
}

TEST_F(PasswordCrypt, PasswordsOfTheWholeBlockSurviveLongerOnesAreCut) {
  std::string long128(128, 'a'), long300(300, 'b');
  EXPECT_EQ(ReadProtectedPassword(ProtectPassword(long128)), long128);
  EXPECT_EQ(ProtectPassword(long300), ProtectPassword(std::string(128, 'b')));
  // Bytes after an embedded NUL never come back.
  EXPECT_EQ(ReadProtectedPassword(ProtectPassword("ab\0cd"s)), "ab");
}

TEST_F(PasswordCrypt, ReadsAnyTextWithinTheBlock) {
  const std::string good = ProtectPassword("secret");
  // Extra text beyond the block is ignored; a cut or foreign text gives some
  // other password, never a failure.
  EXPECT_EQ(ReadProtectedPassword(good + good), "secret");
  for (const std::string& text : {""s, "TQ=="s, good.substr(0, 50), "not base64 at all"s, std::string(400, '/')})
    EXPECT_LE(ReadProtectedPassword(text).size(), kProtectedBlockSize);

  // A block that decrypts without any NUL stops at its end.
  std::string noNul(kProtectedBlockSize, 'z');
  for (std::size_t at = 0; at < noNul.size(); at += kAesBlockSize)
    AesEncryptBlock(reinterpret_cast<std::uint8_t*>(noNul.data() + at));
  EXPECT_EQ(ReadProtectedPassword(Base64Encode(noNul.data(), noNul.size())), std::string(128, 'z'));

  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text(rng() % 400, '\0');
    for (auto& c : text) c = static_cast<char>(rng() % 3 ? "ABCDwxyz0189+/="[rng() % 15] : rng() % 256);
    ASSERT_LE(ReadProtectedPassword(text).size(), kProtectedBlockSize);
  }
}

TEST_F(PasswordCrypt, OtherKeyCannotReadIt) {
  const std::string text = ProtectPassword("secret");
  setenv("KX_PASSWORD_KEY", "00112233445566778899aabbccddeeff", 1);
  AesInit();
  EXPECT_NE(ReadProtectedPassword(text), "secret");
  EXPECT_EQ(ReadProtectedPassword(ProtectPassword("secret")), "secret");
  unsetenv("KX_PASSWORD_KEY");
  AesInit();
  EXPECT_EQ(ReadProtectedPassword(text), "secret");
}

TEST_F(PasswordCrypt, ThreadsProtectAndReadAtTheSameTime) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      const std::string plain = "pw" + std::to_string(t);
      for (int i = 0; i < 100; ++i)
        if (ReadProtectedPassword(ProtectPassword(plain)) != plain) ++wrong;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
