// Camera-like loops: what they cost a decoder, how profiles ask for them,
// and the disk cache that makes them once per machine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "kxnet/H264Loop.h"
#include "kxnet/LoopFile.h"
#include "kxnet/Profile.h"
#include "kxnet/SimDevice.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using kxnet::EncodedLoop;
using kxnet::LoopEncoding;
using kxnet::LoopSpec;

int DecodedPictures(const EncodedLoop& loop) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int pictures = 0;
  for (const auto& data : loop.frames) {
    packet->data = const_cast<uint8_t*>(data.data());
    packet->size = static_cast<int>(data.size());
    avcodec_send_packet(ctx, packet);
    while (avcodec_receive_frame(ctx, frame) == 0) pictures += frame->width == loop.width;
  }
  avcodec_send_packet(ctx, nullptr);
  while (avcodec_receive_frame(ctx, frame) == 0) pictures += frame->width == loop.width;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  return pictures;
}

// profile_idc of the first sequence parameter set of an access unit.
int ProfileIdc(const kxnet::Bytes& unit) {
  for (size_t i = 0; i + 4 < unit.size(); ++i)
    if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1 && (unit[i + 3] & 0x1F) == 7) return unit[i + 4];
  return -1;
}

TEST(CameraLoop, IsMainProfileAtACamerasBitRate) {
  EXPECT_EQ(1500, kxnet::CameraKbps(704, 576));
  EXPECT_NEAR(4000, kxnet::CameraKbps(1920, 1080), 20);
  LoopSpec spec;
  spec.text.device = "camera bit rate";
  spec.encoding = LoopEncoding::kCamera;
  auto loop = kxnet::EncodeLoop(spec);
  ASSERT_TRUE(loop);
  ASSERT_EQ(50u, loop->frames.size());
  for (size_t i = 0; i < loop->frames.size(); ++i) EXPECT_EQ(i % 25 == 0, loop->key[i]) << i;
  EXPECT_EQ(77, ProfileIdc(loop->frames[0]));  // Main
  size_t bytes = 0;
  for (const auto& f : loop->frames) bytes += f.size();
  const double kbps = bytes * 8 / 2.0 / 1000;  // two seconds
  EXPECT_GT(kbps, 1500 * 0.7);
  EXPECT_LT(kbps, 1500 * 1.3);
  EXPECT_EQ(50, DecodedPictures(*loop));
}

TEST(CameraLoop, ProfilesAskForItPerStream) {
  kxnet::DeviceProfile profile;
  std::string error;
  const std::string text = R"({"name": "cam", "address": "10.9.9.8", "port": 1, "channels": 1,
      "streams": [{"encoding": "camera", "kbps": 800}, {"encoding": "light"}]})";
  ASSERT_TRUE(kxnet::ParseProfile(text, profile, error)) << error;
  LoopSpec main, sub;
  ASSERT_TRUE(kxnet::StreamSpecOf(profile, 0, 0, main));
  ASSERT_TRUE(kxnet::StreamSpecOf(profile, 0, 1, sub));
  EXPECT_EQ(LoopEncoding::kCamera, main.encoding);
  EXPECT_EQ(800, main.kbps);
  EXPECT_EQ(LoopEncoding::kLight, sub.encoding);

  const char* bad[] = {
      R"([{"encoding": "fast"}])",
      R"([{"encoding": 1}])",
      R"([{"kbps": 800}])",
      R"([{"encoding": "light", "kbps": 800}])",
      R"([{"encoding": "camera", "kbps": 10}])",
      R"([{"encoding": "camera", "kbps": "800"}])",
  };
  for (const char* streams : bad) {
    const std::string text =
        std::string(R"({"name": "x", "address": "10.9.9.9", "port": 1, "streams": )") + streams + "}";
    error.clear();
    EXPECT_FALSE(kxnet::ParseProfile(text, profile, error)) << streams;
    EXPECT_NE(std::string(), error) << streams;
  }
}

class LoopFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kxloopsXXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    m_dir = name;
    const char* old = std::getenv("XDG_CACHE_HOME");
    m_hadOld = old != nullptr;
    if (old) m_old = old;
    setenv("XDG_CACHE_HOME", name, 1);
  }
  void TearDown() override {
    if (m_hadOld) setenv("XDG_CACHE_HOME", m_old.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(m_dir);
  }
  static void WriteBytes(const std::string& path, const kxnet::Bytes& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  static kxnet::Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return kxnet::Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // A tiny camera loop of its own device name: ten frames of 64 x 48.
  static LoopSpec TinyCamera(const std::string& device) {
    LoopSpec spec;
    spec.text.device = device;
    spec.width = 64;
    spec.height = 48;
    spec.fps = 5;
    spec.gop = 5;
    spec.encoding = LoopEncoding::kCamera;
    return spec;
  }
  std::string m_dir, m_old;
  bool m_hadOld = false;
};

TEST_F(LoopFileTest, ADamagedOrForeignFileIsNeverTrusted) {
  EncodedLoop loop;
  loop.width = 64;
  loop.height = 48;
  loop.fps = 5;
  loop.frames = {{0, 0, 1, 0x65, 1, 2}, {0, 0, 1, 0x41, 3}};
  loop.key = {true, false};
  const std::string path = m_dir + "/a.loop";
  ASSERT_TRUE(kxnet::WriteLoopFile(path, "key a", loop));
  auto back = kxnet::ReadLoopFile(path, "key a");
  ASSERT_TRUE(back);
  EXPECT_EQ(loop.frames, back->frames);
  EXPECT_EQ(loop.key, back->key);
  EXPECT_EQ(64, back->width);
  EXPECT_EQ(5, back->fps);
  EXPECT_FALSE(kxnet::ReadLoopFile(path, "key b"));
  EXPECT_FALSE(kxnet::ReadLoopFile(m_dir + "/none.loop", "key a"));

  const kxnet::Bytes good = ReadBytes(path);
  struct Damage {
    const char* what;
    kxnet::Bytes bytes;
  };
  kxnet::Bytes flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  const Damage damages[] = {
      {"empty", {}},
      {"cut short", kxnet::Bytes(good.begin(), good.end() - 1)},
      {"cut before the checksum", kxnet::Bytes(good.begin(), good.end() - 8)},
      {"a byte changed", flipped},
      {"garbage", kxnet::Bytes(200, 0xAB)},
  };
  for (const Damage& d : damages) {
    WriteBytes(path, d.bytes);
    EXPECT_FALSE(kxnet::ReadLoopFile(path, "key a")) << d.what;
  }
}

TEST_F(LoopFileTest, CameraLoopsAreKeptOnDiskAndRemadeWhenBad) {
  // Made once, and found in the user's cache folder afterwards.
  const LoopSpec made = TinyCamera("disk cache made");
  auto loop = kxnet::CachedLoop(made);
  ASSERT_TRUE(loop);
  EXPECT_EQ(10, DecodedPictures(*loop));
  EXPECT_EQ(m_dir + "/kxvideo/loops", kxnet::LoopCacheFolder());
  const std::string madePath = kxnet::LoopFilePath(kxnet::LoopCacheFolder(), kxnet::LoopKey(made));
  auto stored = kxnet::ReadLoopFile(madePath, kxnet::LoopKey(made));
  ASSERT_TRUE(stored);
  EXPECT_EQ(loop->frames, stored->frames);

  // A stored loop is used as it is, not encoded again.
  const LoopSpec kept = TinyCamera("disk cache kept");
  EncodedLoop marker = *loop;
  marker.frames[9].push_back(0x5A);
  ASSERT_TRUE(kxnet::WriteLoopFile(kxnet::LoopFilePath(kxnet::LoopCacheFolder(), kxnet::LoopKey(kept)),
                                   kxnet::LoopKey(kept), marker));
  auto read = kxnet::CachedLoop(kept);
  ASSERT_TRUE(read);
  EXPECT_EQ(marker.frames, read->frames);

  // A damaged file is encoded anew and replaced by a sound one.
  const LoopSpec bad = TinyCamera("disk cache damaged");
  const std::string badPath = kxnet::LoopFilePath(kxnet::LoopCacheFolder(), kxnet::LoopKey(bad));
  WriteBytes(badPath, kxnet::Bytes(100, 0x00));
  auto remade = kxnet::CachedLoop(bad);
  ASSERT_TRUE(remade);
  EXPECT_EQ(10, DecodedPictures(*remade));
  EXPECT_TRUE(kxnet::ReadLoopFile(badPath, kxnet::LoopKey(bad)));
}

}  // namespace
