// Message maps: a window class lists the messages it handles as a static
// table of {message, handler}, and CWnd::WindowProc dispatches through it,
// falling back to the base class's table and then to DefWindowProc.
//
//   class CPane : public CWnd {
//    protected:
//     const MessageMap& GetMessageMap() const override { return kMessages; }
//    private:
//     static const MessageMap kMessages;
//     void OnTimer(UINT_PTR id);
//     void OnLButtonDown(UINT flags, POINT point);
//   };
//   const MessageMap CPane::kMessages{&CWnd::kMessages, {
//       on::Timer(&CPane::OnTimer),
//       on::LButtonDown(&CPane::OnLButtonDown),
//   }};
//
// Each on:: maker fixes the message and unpacks its parameters into the
// handler's arguments, so a handler of the wrong shape does not compile.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;

struct MessageEntry {
  UINT message;
  std::function<LRESULT(CWnd&, WPARAM, LPARAM)> call;
};

class MessageMap {
 public:
  MessageMap(const MessageMap* base, std::initializer_list<MessageEntry> entries) : m_base(base), m_entries(entries) {}
  // This class's entry for the message, else its bases'; null when none.
  const MessageEntry* Find(UINT message) const {
    for (const MessageMap* map = this; map; map = map->m_base)
      for (const auto& e : map->m_entries)
        if (e.message == message) return &e;
    return nullptr;
  }

 private:
  const MessageMap* m_base;
  std::vector<MessageEntry> m_entries;
};

// Parameter unpacking, signed where the coordinates may be negative.
inline POINT PointFromLParam(LPARAM l) {
  return POINT{static_cast<short>(l & 0xFFFF), static_cast<short>((l >> 16) & 0xFFFF)};
}
inline UINT LowWord(std::uintptr_t v) { return static_cast<UINT>(v & 0xFFFF); }
inline UINT HighWord(std::uintptr_t v) { return static_cast<UINT>((v >> 16) & 0xFFFF); }

namespace on {

namespace detail {
template <class W, class F>
MessageEntry Entry(UINT message, F call) {
  return MessageEntry{message,
                      [call](CWnd& w, WPARAM wp, LPARAM lp) -> LRESULT { return call(static_cast<W&>(w), wp, lp); }};
}
template <class W>
MessageEntry Mouse(UINT message, void (W::*fn)(UINT flags, POINT point)) {
  return Entry<W>(message, [fn](W& w, WPARAM wp, LPARAM lp) -> LRESULT {
    (w.*fn)(static_cast<UINT>(wp), PointFromLParam(lp));
    return 0;
  });
}
template <class W>
MessageEntry NoArgs(UINT message, void (W::*fn)()) {
  return Entry<W>(message, [fn](W& w, WPARAM, LPARAM) -> LRESULT {
    (w.*fn)();
    return 0;
  });
}
}  // namespace detail

// Any message, its parameters as they come (a window's private messages).
template <class W>
MessageEntry Message(UINT message, LRESULT (W::*fn)(WPARAM, LPARAM)) {
  return detail::Entry<W>(message, [fn](W& w, WPARAM wp, LPARAM lp) { return (w.*fn)(wp, lp); });
}
template <class W>
MessageEntry Paint(void (W::*fn)()) {
  return detail::NoArgs(WM_PAINT, fn);
}
template <class W>
MessageEntry Destroy(void (W::*fn)()) {
  return detail::NoArgs(WM_DESTROY, fn);
}
template <class W>
MessageEntry Timer(void (W::*fn)(UINT_PTR id)) {
  return detail::Entry<W>(WM_TIMER, [fn](W& w, WPARAM wp, LPARAM) -> LRESULT {
    (w.*fn)(static_cast<UINT_PTR>(wp));
    return 0;
  });
}
template <class W>
MessageEntry Size(void (W::*fn)(UINT type, int cx, int cy)) {
  return detail::Entry<W>(WM_SIZE, [fn](W& w, WPARAM wp, LPARAM lp) -> LRESULT {
    (w.*fn)(static_cast<UINT>(wp), static_cast<int>(LowWord(lp)), static_cast<int>(HighWord(lp)));
    return 0;
  });
}
template <class W>
MessageEntry ShowWindow(void (W::*fn)(BOOL show, UINT status)) {
  return detail::Entry<W>(WM_SHOWWINDOW, [fn](W& w, WPARAM wp, LPARAM lp) -> LRESULT {
    (w.*fn)(wp != 0, static_cast<UINT>(lp));
    return 0;
  });
}
template <class W>
MessageEntry LButtonDown(void (W::*fn)(UINT, POINT)) {
  return detail::Mouse(WM_LBUTTONDOWN, fn);
}
template <class W>
MessageEntry LButtonUp(void (W::*fn)(UINT, POINT)) {
  return detail::Mouse(WM_LBUTTONUP, fn);
}
template <class W>
MessageEntry LButtonDblClk(void (W::*fn)(UINT, POINT)) {
  return detail::Mouse(WM_LBUTTONDBLCLK, fn);
}
template <class W>
MessageEntry RButtonDown(void (W::*fn)(UINT, POINT)) {
  return detail::Mouse(WM_RBUTTONDOWN, fn);
}
template <class W>
MessageEntry RButtonUp(void (W::*fn)(UINT, POINT)) {
  return detail::Mouse(WM_RBUTTONUP, fn);
}
template <class W>
MessageEntry MouseMove(void (W::*fn)(UINT, POINT)) {
  return detail::Mouse(WM_MOUSEMOVE, fn);
}
// The wheel's point is in screen coordinates, its delta a signed multiple
// of 120 per notch; the handler's answer is the message's result.
template <class W>
MessageEntry MouseWheel(BOOL (W::*fn)(UINT flags, short delta, POINT point)) {
  return detail::Entry<W>(WM_MOUSEWHEEL, [fn](W& w, WPARAM wp, LPARAM lp) -> LRESULT {
    return (w.*fn)(LowWord(wp), static_cast<short>(HighWord(wp)), PointFromLParam(lp));
  });
}
template <class W>
MessageEntry KeyDown(void (W::*fn)(UINT key, UINT repeat, UINT flags)) {
  return detail::Entry<W>(WM_KEYDOWN, [fn](W& w, WPARAM wp, LPARAM lp) -> LRESULT {
    (w.*fn)(static_cast<UINT>(wp), LowWord(lp), HighWord(lp));
    return 0;
  });
}

}  // namespace on
