// AES-128 (FIPS-197), one 16-byte block at a time, no chaining: the cipher of
// protected passwords. The key is a setting, not part of the code: the
// environment variable KX_PASSWORD_KEY (32 hex digits) when set and valid,
// else a fixed default, so every copy reads what another protected.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

constexpr int kAesBlockSize = 16;
constexpr int kAesKeySize = 16;
constexpr int kAesRounds = 10;
using AesKey = std::array<std::uint8_t, kAesKeySize>;
// The 11 round keys, 176 bytes.
using AesRoundKeys = std::array<std::uint8_t, kAesBlockSize*(kAesRounds + 1)>;

// Builds the substitution tables, reads the key setting and expands it.
// Start-up calls it once; the block operations call it themselves if start-up
// has not, and calling it again re-reads the setting.
void AesInit();
// Expands the configured key into the round keys the block operations use.
void AesExpandKey();
// Encrypt / decrypt 16 bytes in place under the configured key. Safe on any
// thread at the same time.
void AesEncryptBlock(std::uint8_t* block);
void AesDecryptBlock(std::uint8_t* block);

// The same under an explicit key.
AesRoundKeys AesExpandKey(const AesKey& key);
void AesEncryptBlock(std::uint8_t* block, const AesRoundKeys& keys);
void AesDecryptBlock(std::uint8_t* block, const AesRoundKeys& keys);

// The round steps on a state of 16 bytes (byte r + 4c is row r, column c).
void AesSubBytes(std::uint8_t* state);
void AesShiftRows(std::uint8_t* state);
void AesMixColumns(std::uint8_t* state);
void AesInvSubBytes(std::uint8_t* state);
void AesInvShiftRows(std::uint8_t* state);
void AesInvMixColumns(std::uint8_t* state);

// The key setting's text form: exactly 32 hex digits, either case.
std::optional<AesKey> ParseAesKey(std::string_view hex);
