// Region editors through the page: kxhost logs in to a simulated camera,
// creates an editor over live video at 704 x 576, clicks and drags with its
// mouse steps and saves screenshots, which the tests read back pixel by pixel.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/Json.h"
#include "platform/Bitmap.h"
#include "platform/Drawing.h"
#include "platform/Picture.h"
#include "testing/Kxhost.h"
#include "testing/JsonTestSupport.h"

namespace editorpage {

namespace fs = std::filesystem;

// A screenshot read back; colours as 0xRRGGBB.
class Shot {
 public:
  explicit Shot(const std::string& path) : m_bitmap(LoadPictureFile(path)) {}
  ~Shot() {
    if (m_bitmap) DeleteObject(m_bitmap);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  explicit operator bool() const { return m_bitmap != nullptr; }
  std::uint32_t At(int x, int y) const { return BitmapPixels(m_bitmap).At(x, y) & 0xFFFFFF; }
  // Pixels in the box (right and bottom excluded) for which `match` holds.
  int Count(RECT box, const std::function<bool(std::uint32_t)>& match) const {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += match(At(x, y));
    return n;
  }

 private:
  HBITMAP m_bitmap;
};

inline bool Cyan(std::uint32_t c) { return (c >> 16 & 0xFF) < 0x60 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0; }
inline bool Red(std::uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) < 0x60 && (c & 0xFF) < 0x60; }
inline bool White(std::uint32_t c) { return c == 0xFFFFFF; }

class EditorPage : public ::testing::Test {
 protected:
  // Profile keys of the camera besides its address, name and account; set
  // them in the constructor of a derived fixture. Device kind 2 makes saves
  // of the zones report "CanBeSaveRect"; "card":"flat" films plain grey.
  std::string cameraKeys = R"("kind":2)";

  void SetUp() override {
    shots = fs::temp_directory_path() / ("kx-editor-shots-" + std::to_string(::getpid()));
    fs::create_directories(shots);
    profiles = shots / "camera.json";
    std::ofstream(profiles) << R"({"address":"10.7.7.8","port":9000,"name":"editor camera","channels":1,)" << cameraKeys
                            << R"(,"accounts":[{"user":"admin","password":"pw","admin":true}]})";
    started = host.Start(profiles.string(), {"--size", "704x576"});
    if (!started) return;
    host.Send(R"({"MainType":3,"Data":{"IP":"10.7.7.8","Port":9000,"UserName":"admin","Password":"pw","Lan":1}})");
    host.Send(R"({"host":"let","name":"id","from":"answer","path":"Data.DeviceID"})");
    host.Send(R"({"host":"wait","match":{"MainType":0,"SubType":101}})");
  }
  void TearDown() override {
    if (started) { EXPECT_EQ(host.Exit(), 0); }
    // KX_KEEP_SHOTS keeps the pictures to look at.
    if (!HasFailure() && !std::getenv("KX_KEEP_SHOTS")) fs::remove_all(shots);
  }
  // The editor of a request type over live video on pane 0.
  void OpenEditor(int requestType) {
    host.Send(R"({"MainType":32,"SubType":)" + std::to_string(requestType) + R"(,"Data":{"ID":"$id"}})");
    host.Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":0}})");
    host.Send(R"({"MainType":85,"SubType":6,"Data":{"StreamType":1,"Channel":0,"ID":"$id"}})");
    host.Send(R"({"host":"drawn","frames":1,"timeout":30000})");  // the video is there
  }
  // One mouse step; `keys` held ("ctrl", "shift", ...) when given.
  void Mouse(const char* action, int x, int y, const char* keys = nullptr) {
    std::string line = std::string(R"({"host":"mouse","action":")") + action + R"(","x":)" + std::to_string(x) +
                       R"(,"y":)" + std::to_string(y);
    if (keys) line += std::string(R"(,"keys":[")") + keys + R"("])";
    host.Send(line + "}");
  }
  void Click(int x, int y) {
    Mouse("move", x, y);
    Mouse("click", x, y);
  }
  void Drag(POINT from, POINT to, const char* keys = nullptr) {
    Mouse("move", from.x, from.y);
    Mouse("down", from.x, from.y, keys);
    Mouse("move", (from.x + to.x) / 2, (from.y + to.y) / 2, keys);
    Mouse("move", to.x, to.y, keys);
    Mouse("up", to.x, to.y, keys);
  }
  // A screenshot once the steps before it are drawn: the editor draws on
  // the pictures of its pane, so kxhost waits until the pane has shown two
  // more (the second one's drawing began after the steps). The editor's
  // answer that follows tells that kxhost has written it.
  std::string Screenshot(const std::string& name, int pageType, const std::string& mark = "") {
    const std::string path = (shots / name).string();
    host.Send(R"({"host":"screenshot","frames":2,"timeout":30000,"path":")" + path + R"("})");
    Regions(pageType, mark);
    return path;
  }
  std::unique_ptr<Shot> DrawnShot(const std::string& name, int pageType, const std::string& mark = "") {
    return std::make_unique<Shot>(Screenshot(name, pageType, mark));
  }
  // The editor's answer to 85/34 ("Code" and "Data"): the next printed line
  // holding `mark`, by default a key every answer of the page type holds.
  Json::Value Regions(int pageType, const std::string& mark = "") {
    host.Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":)" + std::to_string(pageType) + "}}");
    const Json::Value line = J(host.LineWith(!mark.empty() ? mark : pageType == 3 ? "ChnNamePos_X" : "RuleLine"));
    return J(line["answer"].asString());
  }

  Kxhost host;
  bool started = false;
  fs::path shots;
  fs::path profiles;
};

}  // namespace editorpage
