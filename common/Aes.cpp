/*
 * Encrypts and decrypts single 16-byte blocks with AES-128, under round keys the caller passes in
 * or under one configured key shared by the whole process. The substitution tables are computed
 * once, before their first use, and only read afterwards. A block call without keys copies the
 * shared round keys out under a mutex and works on its copy, so AesInit can replace them while
 * another thread is inside a block. If start-up has not called AesInit, the first such call does.
 */
#include "common/Aes.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The default password key. Pages and other copies that exchange protected
// passwords must use the same value; change it through KX_PASSWORD_KEY.
constexpr AesKey kDefaultKey = {0x2b, 0xf3, 0x4c, 0xeb, 0x81, 0x41, 0xd6, 0x49,
                                0x99, 0xf2, 0x81, 0xe9, 0xf0, 0xe4, 0xe2, 0xea};
constexpr const char* kKeyVariable = "KX_PASSWORD_KEY";

std::uint8_t g_sbox[256];
std::uint8_t g_invSbox[256];
std::once_flag g_tablesOnce;

// Guards g_key and g_roundKeys. It is not recursive, so AesInit must let go of it before calling
// AesExpandKey, which takes it again.
std::mutex g_keyLock;
AesKey g_key = kDefaultKey;
AesRoundKeys g_roundKeys{};
std::atomic<bool> g_ready{false};

std::uint8_t Rotl8(std::uint8_t v, int n) { return static_cast<std::uint8_t>((v << n) | (v >> (8 - n))); }

// Doubles v in GF(2^8). A top bit that falls out is folded back with 0x1B: 0x57 gives 0xAE, and
// 0xAE gives 0x47.
std::uint8_t XTime(std::uint8_t v) { return static_cast<std::uint8_t>((v << 1) ^ ((v & 0x80) ? 0x1B : 0)); }

// Shift and add without carries: a doubles for each bit of b and is XORed in where the bit is set.
// Mul(0x57, 3) is 0x57 ^ 0xAE = 0xF9.
std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t r = 0;
  for (; b; b >>= 1, a = XTime(a))
    if (b & 1) r ^= a;
  return r;
}

// The boxes come from their definition (inverse in GF(2^8), then the affine
// map) instead of a typed-in table that a slip could spoil.
void BuildTables() {
  // p and q stay inverses of each other. Powers of 3 reach all 255 nonzero values before p returns
  // to 1; the first pass gives p = 3, q = 0xF6.
  std::uint8_t p = 1, q = 1;
  do {
    p = static_cast<std::uint8_t>(p ^ XTime(p));  // times 3
    q ^= static_cast<std::uint8_t>(q << 1);       // divide by 3
    q ^= static_cast<std::uint8_t>(q << 2);
    q ^= static_cast<std::uint8_t>(q << 4);
    if (q & 0x80) q ^= 0x09;
    g_sbox[p] = static_cast<std::uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4) ^ 0x63);
  } while (p != 1);
  // Zero has no inverse and the loop never reaches it, so its entry is set by hand.
  g_sbox[0] = 0x63;
  for (int i = 0; i < 256; ++i) g_invSbox[g_sbox[i]] = static_cast<std::uint8_t>(i);
}

void EnsureTables() { std::call_once(g_tablesOnce, BuildTables); }

void EnsureReady() {
  if (!g_ready.load(std::memory_order_acquire)) AesInit();
}

AesRoundKeys CurrentRoundKeys() {
  EnsureReady();
  std::lock_guard<std::mutex> lock(g_keyLock);
  return g_roundKeys;
}

void AddRoundKey(std::uint8_t* state, const AesRoundKeys& keys, int round) {
  for (int i = 0; i < kAesBlockSize; ++i) state[i] ^= keys[round * kAesBlockSize + i];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The length check comes first and keeps the indexing in range. The first digit of a pair is the
// high half: "a7" gives 0xA7.
std::optional<AesKey> ParseAesKey(std::string_view hex) {
  if (hex.size() != 2 * kAesKeySize) return std::nullopt;
  AesKey key{};
  for (int i = 0; i < kAesKeySize; ++i) {
    int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return key;
}

void AesInit() {
  EnsureTables();
  AesKey key = kDefaultKey;
  if (const char* text = std::getenv(kKeyVariable); text && *text) {
    if (auto parsed = ParseAesKey(text)) key = *parsed;
    else std::fprintf(stderr, "KxVideo: %s is not 32 hex digits; the default password key is used\n", kKeyVariable);
  }
  {
    std::lock_guard<std::mutex> lock(g_keyLock);
    g_key = key;
  }
  AesExpandKey();
  // Stored last, so a thread that sees true also sees the expanded keys.
  g_ready.store(true, std::memory_order_release);
}

void AesExpandKey() {
  EnsureTables();
  std::lock_guard<std::mutex> lock(g_keyLock);
  g_roundKeys = AesExpandKey(g_key);
}

AesRoundKeys AesExpandKey(const AesKey& key) {
  EnsureTables();
  AesRoundKeys w{};
  std::memcpy(w.data(), key.data(), kAesKeySize);
  std::uint8_t rcon = 1;
  // Builds words 4 to 43, each the word four back XOR the previous one; every fourth is first
  // rotated, substituted and mixed with rcon.
  for (int i = 4; i < 4 * (kAesRounds + 1); ++i) {
    std::uint8_t t[4];
    std::memcpy(t, &w[(i - 1) * 4], 4);
    if (i % 4 == 0) {
      // Kept because t[0] is overwritten before t[3] needs it.
      std::uint8_t first = t[0];
      t[0] = static_cast<std::uint8_t>(g_sbox[t[1]] ^ rcon);
      t[1] = g_sbox[t[2]];
      t[2] = g_sbox[t[3]];
      t[3] = g_sbox[first];
      rcon = XTime(rcon);
    }
    for (int k = 0; k < 4; ++k) w[i * 4 + k] = static_cast<std::uint8_t>(w[(i - 4) * 4 + k] ^ t[k]);
  }
  return w;
}

void AesSubBytes(std::uint8_t* state) {
  EnsureTables();
  for (int i = 0; i < kAesBlockSize; ++i) state[i] = g_sbox[state[i]];
}

void AesInvSubBytes(std::uint8_t* state) {
  EnsureTables();
  for (int i = 0; i < kAesBlockSize; ++i) state[i] = g_invSbox[state[i]];
}

// Row r (bytes r, r+4, r+8, r+12) turns left by r places.
void AesShiftRows(std::uint8_t* state) {
  // The copy is needed because writes would destroy bytes still to be read: byte 13 takes old byte
  // 1, which byte 5 has already replaced.
  std::uint8_t old[kAesBlockSize];
  std::memcpy(old, state, kAesBlockSize);
  for (int r = 1; r < 4; ++r)
    for (int c = 0; c < 4; ++c) state[r + 4 * c] = old[r + 4 * ((c + r) % 4)];
}

void AesInvShiftRows(std::uint8_t* state) {
  std::uint8_t old[kAesBlockSize];
  std::memcpy(old, state, kAesBlockSize);
  for (int r = 1; r < 4; ++r)
    for (int c = 0; c < 4; ++c) state[r + 4 * ((c + r) % 4)] = old[r + 4 * c];
}

void AesMixColumns(std::uint8_t* state) {
  for (int c = 0; c < 4; ++c) {
    std::uint8_t* col = state + 4 * c;
    std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    col[0] = static_cast<std::uint8_t>(Mul(a0, 2) ^ Mul(a1, 3) ^ a2 ^ a3);
    col[1] = static_cast<std::uint8_t>(a0 ^ Mul(a1, 2) ^ Mul(a2, 3) ^ a3);
    col[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ Mul(a2, 2) ^ Mul(a3, 3));
    col[3] = static_cast<std::uint8_t>(Mul(a0, 3) ^ a1 ^ a2 ^ Mul(a3, 2));
  }
}

void AesInvMixColumns(std::uint8_t* state) {
  for (int c = 0; c < 4; ++c) {
    std::uint8_t* col = state + 4 * c;
    std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    col[0] = static_cast<std::uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
    col[1] = static_cast<std::uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
    col[2] = static_cast<std::uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
    col[3] = static_cast<std::uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
  }
}

void AesEncryptBlock(std::uint8_t* block, const AesRoundKeys& keys) {
  AddRoundKey(block, keys, 0);
  for (int round = 1; round <= kAesRounds; ++round) {
    AesSubBytes(block);
    AesShiftRows(block);
    // The last round has no column mixing, which is why decryption skips its inverse at round 0.
    if (round != kAesRounds) AesMixColumns(block);
    AddRoundKey(block, keys, round);
  }
}

void AesDecryptBlock(std::uint8_t* block, const AesRoundKeys& keys) {
  AddRoundKey(block, keys, kAesRounds);
  for (int round = kAesRounds - 1; round >= 0; --round) {
    AesInvShiftRows(block);
    AesInvSubBytes(block);
    // The key comes off before the columns are unmixed, the reverse of encryption, so both
    // directions share the same round keys.
    AddRoundKey(block, keys, round);
    if (round != 0) AesInvMixColumns(block);
  }
}

void AesEncryptBlock(std::uint8_t* block) {
  AesRoundKeys keys = CurrentRoundKeys();
  AesEncryptBlock(block, keys);
}

void AesDecryptBlock(std::uint8_t* block) {
  AesRoundKeys keys = CurrentRoundKeys();
  AesDecryptBlock(block, keys);
}
