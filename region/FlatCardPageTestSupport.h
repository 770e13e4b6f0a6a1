// The region editors through the page over a camera filming a flat grey
// card: whatever is not grey in a screenshot is the editor's drawing. Adds
// to EditorPage the page's load, the pointer kxhost reports and colour
// tests for the editors' pens and blends.
#pragma once
#include <initializer_list>
#include <string>

#include "platform/Cursor.h"
#include "region/EditorPageTestSupport.h"

namespace editorpage {

constexpr std::uint32_t kGrey = 0x808080;

inline int RedOf(std::uint32_t c) { return c >> 16 & 0xFF; }
inline int GreenOf(std::uint32_t c) { return c >> 8 & 0xFF; }
inline int BlueOf(std::uint32_t c) { return c & 0xFF; }

// Red laid over the grey at part opacity: red up, green and blue down alike.
inline bool RedBlend(std::uint32_t c) {
  return RedOf(c) > 0x90 && RedOf(c) < 0xF0 && GreenOf(c) < 0x78 && GreenOf(c) == BlueOf(c);
}
inline bool Grey(std::uint32_t c) { return c == kGrey; }
inline bool Blue(std::uint32_t c) { return RedOf(c) < 0x40 && GreenOf(c) < 0x40 && BlueOf(c) > 0xC0; }
inline bool Yellow(std::uint32_t c) { return RedOf(c) > 0xC0 && GreenOf(c) > 0xC0 && BlueOf(c) < 0x60; }
inline bool Green(std::uint32_t c) { return RedOf(c) < 0x40 && GreenOf(c) > 0xC0 && BlueOf(c) < 0x40; }

class FlatCardPage : public EditorPage {
 protected:
  FlatCardPage() { cameraKeys = R"("kind":2,"card":"flat")"; }

  // The page's load of the editor's regions ("PageType" added).
  void Load(int pageType, const std::string& data) {
    Json::Value line = J(R"({"MainType":85,"SubType":35})");
    line["Data"] = J(data);
    line["Data"]["PageType"] = pageType;
    host.SendJson(line);
  }
  // Where the pointer is, its cursor and its clip, as the control's client
  // point (the clip as its size) once kxhost has handled the steps before.
  struct Pointer {
    POINT at;
    int cursor;
    RECT clip;  // relative to the control
  };
  Pointer ReadPointer() {
    host.Send(R"({"host":"pointer"})");
    const Json::Value p = J(host.LineWith("\"pointer\""))["pointer"];
    const POINT origin = Origin();
    const Json::Value& c = p["clip"];
    return Pointer{
        POINT{p["x"].asInt() - origin.x, p["y"].asInt() - origin.y}, p["cursor"].asInt(),
        RECT{c[0].asInt() - origin.x, c[1].asInt() - origin.y, c[2].asInt() - origin.x, c[3].asInt() - origin.y}};
  }
  // The control's top left on the screen: where a move to (0, 0) puts the
  // pointer, found before any editor is made.
  void SetUp() override {
    EditorPage::SetUp();
    if (!started) return;
    Mouse("move", 0, 0);
    host.Send(R"({"host":"pointer"})");
    const Json::Value p = J(host.LineWith("\"pointer\""))["pointer"];
    m_origin = POINT{p["x"].asInt(), p["y"].asInt()};
  }
  POINT Origin() const { return m_origin; }
  void Steps(std::initializer_list<POINT> path) {
    for (POINT p : path) Mouse("move", p.x, p.y);
  }

 private:
  POINT m_origin{};
};

}  // namespace editorpage
