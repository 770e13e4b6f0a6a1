// Downloads of a simulated device: a clip holds the pictures a record play
// of its span shows, and it takes the span's length divided by the device's
// download speed on the device's clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "kxnet/NetTestSupport.h"
#include "kxnet/RecordIndex.h"
#include "sdk/KxFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace kxnettest;

namespace {

// A fingerprint of each decoded picture's brightness plane, in display order.
class PictureFingerprints {
 public:
  // `par` is given for a file, whose container may keep the H.264 parameter sets outside the
  // packets. Without it the decoder has to find them in the stream itself.
  explicit PictureFingerprints(const AVCodecParameters* par = nullptr) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    m_ctx = avcodec_alloc_context3(codec);
    if (par) avcodec_parameters_to_context(m_ctx, par);
    avcodec_open2(m_ctx, codec, nullptr);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
  }
  ~PictureFingerprints() {
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_ctx);
  }
  // A null packet drains the decoder: it gives out the pictures it still holds back. One packet
  // may yield no picture or several, so the loop reads until the decoder reports that it has none
  // left.
  void Send(const AVPacket* packet) {
    if (avcodec_send_packet(m_ctx, packet) < 0) return;
    while (avcodec_receive_frame(m_ctx, m_frame) >= 0) {
      uint64_t h = 1469598103934665603ULL;  // FNV-1a
      // Rows are stepped by linesize but read only up to width, so padding bytes after a row
      // cannot make two equal pictures differ.
      for (int y = 0; y < m_frame->height; ++y)
        for (int x = 0; x < m_frame->width; ++x)
          h = (h ^ m_frame->data[0][y * m_frame->linesize[0] + x]) * 1099511628211ULL;
      seen.push_back(h);
    }
  }
  // av_new_packet adds the zeroed padding the decoder may read past the data, which the caller's
  // buffer does not promise; hence the copy.
  void Send(const uint8_t* data, size_t size) {
    av_new_packet(m_packet, static_cast<int>(size));
    std::copy_n(data, size, m_packet->data);
    Send(m_packet);
    av_packet_unref(m_packet);
  }
  std::vector<uint64_t> seen;

 private:
  AVCodecContext* m_ctx = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
};

// The pictures of a file, read as a player reads it.
std::vector<uint64_t> FilePictures(const std::string& path) {
  AVFormatContext* fmt = nullptr;
  // A file that cannot be opened gives an empty list, which fails the comparison in the test.
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return {};
  std::vector<uint64_t> seen;
  // A raw .264 file has no header that describes its stream, so the codec parameters are known
  // only after some packets are probed.
  if (avformat_find_stream_info(fmt, nullptr) >= 0) {
    const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) {
      PictureFingerprints pictures(fmt->streams[v]->codecpar);
      AVPacket* packet = av_packet_alloc();
      while (av_read_frame(fmt, packet) >= 0) {
        if (packet->stream_index == v) pictures.Send(packet);
        av_packet_unref(packet);
      }
      av_packet_free(&packet);
      // Drain before copying `seen`, or the last pictures would be missing from the list.
      pictures.Send(nullptr);
      seen = pictures.seen;
    }
  }
  avformat_close_input(&fmt);
  return seen;
}

RecordTime Time(int64_t seconds) { return kxnet::RecordTimeOf(seconds); }

// Channel 1 recorded two seconds at 08:00 and two minutes at 10:00.
const int64_t kEight = 1706774400;  // 2024-02-01 08:00:00
const int64_t kTen = kEight + 2 * 3600;

// The download's thread adds entries while the test thread polls, so both sides take the mutex.
struct DownloadLog {
  std::mutex mutex;
  std::vector<std::string> seen;
  static void Callback(int code, int value, int, void* user) {
    auto* log = static_cast<DownloadLog*>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->seen.push_back(std::to_string(code) + ":" + std::to_string(value));
  }
  // 290 with value 0 is the last report of a download, after success and failure alike; Outcome
  // tells which it was.
  bool Ended() {
    std::lock_guard<std::mutex> lock(mutex);
    return !seen.empty() && seen.back() == "290:0";
  }
  // For entries ending "291:0", "290:0" this gives "291:0"; with fewer than two entries it gives
  // an empty string.
  std::string Outcome() {  // the code before the end
    std::lock_guard<std::mutex> lock(mutex);
    return seen.size() >= 2 ? seen[seen.size() - 2] : "";
  }
};

// What a record play sends: the video frames' H.264, until its end.
struct PlayedFrames {
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> video;
  std::atomic<bool> ended{false};
  // Frames that do not parse and kinds other than video are skipped, yet still answered with 1.
  // What is kept is the payload after the header, ready for the decoder.
  static int Data(const void* frame, int length, void* user) {
    auto* played = static_cast<PlayedFrames*>(user);
    kxframe::Header h;
    if (!kxframe::Parse(frame, length, h)) return 1;
    if (h.kind == kxframe::kEnd) played->ended = true;
    if (h.kind != kxframe::kVideo) return 1;
    const auto* bytes = static_cast<const uint8_t*>(frame) + kxframe::kHeaderSize;
    std::lock_guard<std::mutex> lock(played->mutex);
    played->video.emplace_back(bytes, bytes + h.size);
    return 1;
  }
  static void Status(int32_t, void*) {}
};

class DownloadFiles : public NetTest {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxdown-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `dir` is taken from the string afterwards.
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    dir = tmpl;
    AddRecorder(8);
  }
  void TearDown() override {
    NetTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  // Resets the library before it adds the profile and logs in again, so a test can call it
  // repeatedly with another speed; handles from before the reset are not to be used.
  void AddRecorder(int speed) {
    KxNetTestReset();
    Json::Value p = TestProfile();
    p["records"] = Parse(R"({"days": 0, "segments": [
        {"channel": 1, "begin": "2024-02-01 08:00:00", "end": "2024-02-01 08:00:02", "type": 2},
        {"channel": 1, "begin": "2024-02-01 10:00:00", "end": "2024-02-01 10:02:00", "type": 1}]})");
    p["records"]["downloadSpeed"] = speed;
    ASSERT_EQ(1, KxNetTestAddProfile(Write(p).c_str())) << KxNetTestProfileError();
    rec = std::make_unique<Recorder>();  // a new device: a new connection's statuses
    login = Login(*rec);
  }
  // The name is copied into a zeroed block, so it is terminated as long as it is shorter than the
  // block. The start call reads at most 256 bytes of it.
  KxHandle Download(DownloadLog& log, const std::string& name, int64_t begin, int64_t end) {
    file = RecordFileEntry{};
    file.Size = KXNET_RECORD_ENTRY_NEW;
    file.Begin = Time(begin);
    file.End = Time(end);
    block.assign(512, 0);
    std::copy(name.begin(), name.end(), block.begin());
    const DownloadByFileParam p = ByFileRequest(1, file, block, &DownloadLog::Callback, &log);
    return KxNetStartDownloadByFile(login, &p);
  }
  // Moves the clock from one due time to the next until `done` holds.
  bool RunUntil(const std::function<bool()>& done) {
    while (!done()) {
      if (!Settle(*clock)) return false;
      // Settling may itself have finished the work, so the condition is checked again before time
      // moves.
      if (done()) break;
      const ClockTime next = clock->NextDeadline();
      // With no deadline left, advancing the clock would wake nothing, so the wait ends with the
      // condition's last answer.
      if (next == ClockTime::max()) return done();
      // At least 1 ms forward: a deadline that is already due would otherwise leave the clock
      // standing and the loop spinning.
      clock->AdvanceTo(std::max(next, clock->Now() + std::chrono::milliseconds(1)));
    }
    return true;
  }

  std::unique_ptr<Recorder> rec;
  KxHandle login = 0;
  std::string dir;
  RecordFileEntry file{};
  std::vector<char> block;
};

TEST_F(DownloadFiles, HoldThePicturesARecordPlayOfTheSpanShows) {
  PlayedFrames played;
  RecordPlayParam p{};
  p.Channel = 1;
  p.RecordType = -1;
  p.Begin = Time(kEight);
  // A download's end is exclusive instead: the same two seconds are asked below as kEight to
  // kEight + 2.
  p.End = Time(kEight + 1);  // a play's end is its last second
  p.DataCallback = &PlayedFrames::Data;
  p.StatusCallback = &PlayedFrames::Status;
  p.User = &played;
  KxHandle play = KxNetStartRecordPlayEx(login, &p);
  ASSERT_NE(0, play);
  ASSERT_TRUE(Eventually([&] { return played.ended.load(); }));
  KxNetStopRecordPlay(&play);
  PictureFingerprints shown;
  for (const auto& frame : played.video) shown.Send(frame.data(), frame.size());
  shown.Send(nullptr);
  ASSERT_EQ(100u, shown.seen.size());  // 2 s at 50 fps
  // Differing first and last pictures rule out a still image, with which the comparison below
  // could not notice pictures in the wrong order.
  ASSERT_NE(shown.seen.front(), shown.seen.back());

  for (const char* name : {"clip.mp4", "clip.264", "clip.avi"}) {
    SCOPED_TRACE(name);
    DownloadLog log;
    KxHandle h = Download(log, dir + "/" + name, kEight, kEight + 2);
    ASSERT_NE(0, h);
    ASSERT_TRUE(Eventually([&] { return log.Ended(); }));
    EXPECT_EQ("291:0", log.Outcome());
    // Comparing the whole lists checks number, order and content of the pictures in each
    // container.
    EXPECT_EQ(shown.seen, FilePictures(dir + "/" + name));
    EXPECT_EQ(1, KxNetStopDownloadFile(&h));
  }
}

TEST_F(DownloadFiles, ASpanWithoutRecordingsIsRefused) {
  DownloadLog log;
  // 08:01 to 08:02 lies between the two segments, so the source has no seconds in the span and the
  // start answers 0 before it creates a probe file.
  EXPECT_EQ(0, Download(log, dir + "/none.mp4", kEight + 60, kEight + 120));
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Only what was recorded: the gap between 08:00:02 and 10:00 is skipped.
TEST_F(DownloadFiles, ASpanOverAGapHoldsItsRecordedSeconds) {
  DownloadLog log;
  KxHandle h = Download(log, dir + "/gap.mp4", kEight + 1, kTen + 1);
  ASSERT_NE(0, h);
  ASSERT_TRUE(Eventually([&] { return log.Ended(); }));
  EXPECT_EQ("291:0", log.Outcome());
  // One second from each segment at 50 pictures a second: 2 * 50 = 100.
  EXPECT_EQ(100u, FilePictures(dir + "/gap.mp4").size());  // 08:00:01 and 10:00:00
  KxNetStopDownloadFile(&h);
}

TEST_F(DownloadFiles, TakeTheSpanDividedByTheDeviceSpeed) {
  UseTestClock();
  struct Case {
    int speed;
    int64_t seconds;
  } cases[] = {{8, 120}, {1, 2}, {1000, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << "x, " << c.seconds << " s");
    // A download takes its speed from the recorder's index when it starts, so each case needs a
    // recorder of its own.
    AddRecorder(c.speed);
    DownloadLog log;
    const ClockTime start = clock->Now();
    KxHandle h = Download(log, dir + "/timed.mp4", kTen, kTen + c.seconds);
    ASSERT_NE(0, h);
    ASSERT_TRUE(RunUntil([&] { return log.Ended(); }));
    EXPECT_EQ("291:0", log.Outcome());
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(clock->Now() - start).count();
    // 120 s at 8x take 15000 ms, 2 s at 1x take 2000 ms, and 120 s at 1000x take 120 ms, just
    // three steps of 40 ms.
    const int64_t expected = c.seconds * 1000 / c.speed;
    EXPECT_GE(took, expected - 40);  // one step of 40 ms either way
    EXPECT_LE(took, expected + 40);
    EXPECT_EQ(1, KxNetStopDownloadFile(&h));
  }
}

}  // namespace
