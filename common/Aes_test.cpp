/*
 * Checks the AES functions against FIPS-197 vectors, from key expansion and single round steps to
 * whole blocks, then checks how the configured key is chosen. The tests before the fixture pass
 * their keys explicitly, so the environment does not affect them. The fixture's test changes
 * KX_PASSWORD_KEY and must call AesInit after each change, because the block functions keep using
 * the keys already expanded.
 */
#include "common/Aes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reads two digits per byte; an odd last digit is dropped, so "abc" gives the single byte 0xAB.
std::vector<std::uint8_t> Hex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The text must be a valid key, as the result is dereferenced without a check.
AesKey KeyOf(const std::string& hex) { return *ParseAesKey(hex); }

// FIPS-197 appendix A.1: the first, a middle and the last words.
TEST(Aes, KeyExpansionMatchesFips197) {
  AesRoundKeys w = AesExpandKey(KeyOf("2b7e151628aed2a6abf7158809cf4f3c"));
  // Word i is bytes 4i to 4i + 3, so word 43 ends at byte 175, the last of the round keys.
  auto word = [&](int i) { return std::vector<std::uint8_t>(w.begin() + 4 * i, w.begin() + 4 * i + 4); };
  EXPECT_EQ(word(0), Hex("2b7e1516"));
  EXPECT_EQ(word(4), Hex("a0fafe17"));
  EXPECT_EQ(word(7), Hex("2a6c7605"));
  EXPECT_EQ(word(23), Hex("11f915bc"));
  EXPECT_EQ(word(40), Hex("d014f9a8"));
  EXPECT_EQ(word(43), Hex("b6630ca6"));
}

TEST(Aes, BlocksMatchFips197BothWays) {
  const struct {
    const char *key, *plain, *cipher;
  } cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
      {"009e604a6e419cd6a010ed980eea3d8a", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
  };
  for (const auto& c : cases) {
    AesRoundKeys keys = AesExpandKey(KeyOf(c.key));
    auto block = Hex(c.plain);
    AesEncryptBlock(block.data(), keys);
    EXPECT_EQ(block, Hex(c.cipher)) << c.key;
    // Decrypts the output of the encryption above in the same buffer, so a failure there usually
    // shows up here too.
    AesDecryptBlock(block.data(), keys);
    EXPECT_EQ(block, Hex(c.plain)) << c.key;
  }
}

// The first round of FIPS-197 appendix B, one step at a time, and each
// inverse step undoing its step.
TEST(Aes, RoundStepsMatchFips197) {
  using Step = void (*)(std::uint8_t*);
  const struct {
    const char* name;
    Step step, inverse;
    const char *before, *after;
  } steps[] = {
      {"SubBytes", AesSubBytes, AesInvSubBytes, "193de3bea0f4e22b9ac68d2ae9f84808", "d42711aee0bf98f1b8b45de51e415230"},
      {"ShiftRows", AesShiftRows, AesInvShiftRows, "d42711aee0bf98f1b8b45de51e415230",
       "d4bf5d30e0b452aeb84111f11e2798e5"},
      {"MixColumns", AesMixColumns, AesInvMixColumns, "d4bf5d30e0b452aeb84111f11e2798e5",
       "046681e5e0cb199a48f8d37a2806264c"},
  };
  // Each inverse runs on its step's own output and has to bring back the starting state.
  for (const auto& s : steps) {
    auto state = Hex(s.before);
    s.step(state.data());
    EXPECT_EQ(state, Hex(s.after)) << s.name;
    s.inverse(state.data());
    EXPECT_EQ(state, Hex(s.before)) << s.name;
  }
}

TEST(Aes, KeyTextMustBe32HexDigits) {
  EXPECT_TRUE(ParseAesKey("000102030405060708090A0B0C0D0E0f"));
  // The bad texts are empty, too short, too long, ending in a non-digit, and starting with a space
  // at the right length of 32.
  for (const char* bad : {"", "0001", "009e604a6e419cd6a010ed980eea3d8a00", "000102030405060708090a0b0c0d0e0g",
                          " 00102030405060708090a0b0c0d0e0f"})
    EXPECT_FALSE(ParseAesKey(bad)) << bad;
}

// The configured key: the default, or KX_PASSWORD_KEY when it is valid.
class AesKeySetting : public ::testing::Test {
 protected:
  // Unsetting the variable alone would leave the test's key in use; AesInit puts the default back
  // for whatever runs next.
  void TearDown() override {
    unsetenv("KX_PASSWORD_KEY");
    AesInit();
  }
  static std::vector<std::uint8_t> EncryptZeros() {
    std::vector<std::uint8_t> block(kAesBlockSize, 0);
    AesEncryptBlock(block.data());
    return block;
  }
};

TEST_F(AesKeySetting, EnvironmentReplacesTheDefault) {
  unsetenv("KX_PASSWORD_KEY");
  AesInit();
  auto underDefault = EncryptZeros();
  // The default is a fixed value: copies must agree on it (checked against
  // an independent AES implementation).
  EXPECT_EQ(underDefault, Hex("ae9edd721eb84dc99dc8864e6ca10142")) << "the default key changed";

  setenv("KX_PASSWORD_KEY", "009e604a6e419cd6a010ed980eea3d8a", 1);
  AesInit();
  auto block = Hex("00112233445566778899aabbccddeeff");
  // Uses the call without keys, so matching the FIPS-197 result shows that the variable's key was
  // the one expanded.
  AesEncryptBlock(block.data());
  EXPECT_EQ(block, Hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
  AesDecryptBlock(block.data());
  EXPECT_EQ(block, Hex("00112233445566778899aabbccddeeff"));

  // A rejected setting must bring back the default, not keep the valid key set just before.
  setenv("KX_PASSWORD_KEY", "not a key", 1);
  AesInit();
  EXPECT_EQ(EncryptZeros(), underDefault);
}

}  // namespace
