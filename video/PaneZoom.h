// Digital zoom of a pane: the view rectangle (in surface pixels) that a
// drag rectangle narrows, and the player's cut for it. A drag inside a
// zoomed view maps through the current view, so zooms nest.
#pragma once
#include "platform/Gdi.h"

struct ViewCutPixels {
  int left = 0, right = 0, top = 0, bottom = 0;  // picture pixels cut from each side
};

class PaneZoom {
 public:
  // A released drag rectangle on a surface of width x height. True when it
  // became the new view (at least 10 x 10 surface pixels); false keeps the
  // view as it was. A surface of no size zooms nothing.
  bool Release(const RECT& drag, int width, int height);
  void Reset() { m_view = RECT{}; }
  const RECT& View() const { return m_view; }
  bool Empty() const { return m_view.right <= m_view.left || m_view.bottom <= m_view.top; }

  // The cut that shows `view` of a surface of width x height for a picture of
  // pictureWidth x pictureHeight. False when a size is 0: with no surface
  // the caller shows the whole picture, with no picture yet nothing.
  static bool CutFor(const RECT& view, int width, int height, int pictureWidth, int pictureHeight, ViewCutPixels& cut);

 private:
  RECT m_view{};
};

// The rectangle with left <= right and top <= bottom.
RECT NormalizedRect(const RECT& r);
