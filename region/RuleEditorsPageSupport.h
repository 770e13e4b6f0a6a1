// The rule editors through the page on the flat card, so the yellow and red
// of the rules and the white behind the error text stand out, with the
// steps these tests add.
#pragma once
#include <string>

#include "region/FlatCardPageTestSupport.h"

namespace rulepage {

using namespace editorpage;

// Whether a pixel within one of (x, y) matches (the rules' pens are 2 wide).
inline bool Near(const Shot& shot, int x, int y, bool (*match)(std::uint32_t)) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (match(shot.At(x + dx, y + dy))) return true;
  return false;
}

// The white behind the two lines of the error text drawn at (x, y).
inline int ErrorTextAt(const Shot& shot, int x, int y) { return shot.Count(RECT{x, y, x + 120, y + 40}, White); }

class RuleEditorsPage : public FlatCardPage {
 protected:
  void Load(const std::string& data) { host.Send(R"({"MainType":85,"SubType":35,"Data":)" + data + "}"); }
  // A screenshot, once the steps before it are drawn, that does not ask the
  // editor for its rules: an answer given while a refused area shows clears
  // it. The pointer's line that follows tells that kxhost has written the
  // picture.
  std::string Snap(const std::string& name) {
    const std::string path = (shots / name).string();
    host.Send(R"({"host":"screenshot","frames":2,"timeout":30000,"path":")" + path + R"("})");
    Cursor();
    return path;
  }
  // The cursor id the pointer shows now (207, 208, or a stock one).
  int Cursor() { return ReadPointer().cursor; }
  // The text of the editor's answer to 85/34, as the page gets it.
  std::string Answer(int pageType, const std::string& mark) {
    host.Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":)" + std::to_string(pageType) + "}}");
    return J(host.LineWith(mark))["answer"].asString();
  }
  // Press, one step to `to`, release: a drag whose one step is kept or dropped whole.
  void OneStepDrag(POINT from, POINT to) {
    Mouse("move", from.x, from.y);
    Mouse("down", from.x, from.y);
    Mouse("move", to.x, to.y);
    Mouse("up", to.x, to.y);
  }
};

}  // namespace rulepage
