// Four live video panes on the built-in 16-channel recorder (127.0.0.1:6000):
// logs in, starts channels 1 to 4 in a 2 x 2 grid, waits for video in
// every pane and saves a screenshot. With --show the grid also appears in
// a window (SDL2) until that window is closed.
//
//   kx-four-panes [--shot FILE] [--show] [--frames N] [--overlays] [--fisheye]
//
// --overlays: status letters and the information overlays on every pane,
// and the last pane digitally zoomed on the middle of its picture.
// --fisheye: pane N (0 to 3) plays in fisheye mode N.
//
// Exit status 0 when every pane showed N pictures (default 25) and the
// screenshot was saved.
#include <SDL.h>
#include <cairo.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Compose.h"
#include "platform/Surface.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/EventTarget.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneLayout.h"

namespace {

constexpr int kWidth = 704, kHeight = 576, kPanes = 4;

struct Options {
  std::string shot = "four-panes.png";
  bool show = false;
  int frames = 25;
  bool overlays = false;
  bool fisheye = false;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--show") o.show = true;
    else if (a == "--overlays") o.overlays = true;
    else if (a == "--fisheye") o.fisheye = true;
    else if (a == "--shot" && i + 1 < argc) o.shot = argv[++i];
    else if (a == "--frames" && i + 1 < argc) o.frames = std::max(1, std::atoi(argv[++i]));
    else return false;
  }
  return true;
}

// The panes' events, printed as they arrive; the window frees each text.
LRESULT EventWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_JSON_EVENT) {
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(wParam));
    std::printf("%s", text->Utf8().c_str());
    std::fflush(stdout);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Shows the composed grid in an SDL window until it is closed.
void ShowUntilClosed(HWND root) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "--show: no display (%s)\n", SDL_GetError());
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow("Four panes", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
               : nullptr;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  std::uint64_t drawn = ~0ull;
  for (bool open = texture != nullptr; open;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) open = false;
    PumpMessages();
    if (DisplayChangeCount() != drawn) {
      drawn = DisplayChangeCount();
      ComposeWindowInto(root, image);
      cairo_surface_flush(image);
      SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(image), cairo_image_surface_get_stride(image));
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    } else {
      SDL_Delay(5);
    }
  }
  cairo_surface_destroy(image);
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}

// Letters (H, R, M on every pane, the PIR picture on the second and third), the four
// information overlays, and a zoom on the last pane; then a few more
// pictures so that the screenshot holds them.
void ShowOverlays(std::array<std::unique_ptr<CBasicVideoDlg>, kPanes>& panes) {
  for (int i = 0; i < kPanes; ++i) {
    CBasicVideoDlg& pane = *panes[i];
    pane.SetBitRate(1023 + 1024u * static_cast<unsigned>(i) * 300);
    for (int code : {213, 212, 191}) pane.SetInfoOverlay(code, 1, 255, 255, 0, 0);
    // "PIR" as the pane's own picture: reporting (red) and armed (green).
    // (The picture flag counts from the call after the one that sets it.)
    const BYTE red = i == 1 ? 255 : 0, green = i == 2 ? 255 : 0;
    if (i == 1 || i == 2) {
      pane.SetInfoOverlay(187, 0, red, green, 0, 1);
      pane.SetInfoOverlay(187, 1, red, green, 0, 1);
    }
    pane.SetInfoOverlay(208, 1, 255, 255, 255, 0);
    pane.SetInfoOverlay(171218, 1, 0, 255, 255, 0);
    pane.SetInfoOverlay(180704, 1, 0, 255, 0, 0);
    pane.SetInfoOverlay(191113, 1, 255, 160, 0, 0);
  }
  CBasicVideoDlg& last = *panes[kPanes - 1];
  RECT s{};
  GetClientRect(last.Surface().m_hWnd, &s);
  last.ToggleDigitalZoom();
  last.ZoomTo(RECT{s.right / 4, s.bottom / 4, s.right * 3 / 4, s.bottom * 3 / 4});
  std::vector<int> counts;
  for (auto& pane : panes) {
    std::vector<uint8_t> bgra;
    int w = 0, h = 0, n = 0;
    KxPlayTestLastPicture(pane->Surface().m_hWnd, bgra, w, h, &n);
    counts.push_back(n);
  }
  PumpUntil(
      [&] {
        for (int i = 0; i < kPanes; ++i) {
          std::vector<uint8_t> bgra;
          int w = 0, h = 0, n = 0;
          if (!KxPlayTestLastPicture(panes[i]->Surface().m_hWnd, bgra, w, h, &n) || n < counts[i] + 5) return false;
        }
        return true;
      },
      std::chrono::seconds(10));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    std::fprintf(stderr, "usage: kx-four-panes [--shot FILE] [--show] [--frames N] [--overlays] [--fisheye]\n");
    return 2;
  }
  KxPlayInitPlayLib(0, 0, ".");
  KxNetInit();
  KxNetSetEncription(1);

  // The login, as the page's login command makes it.
  auto* session = new CDeviceSession("127.0.0.1", 6000, "admin", "admin123", 0, 0, 0, 0, 1, "");
  GetDeviceSessionMap()->Add(session);
  const int deviceId = session->DeviceId();
  session->Connect();
  const bool loggedIn = PumpUntil([&] { return session->Login() != 0 && KxNetTestIsLoggedIn(session->Login()); },
                                  std::chrono::seconds(10));
  if (!loggedIn) std::fprintf(stderr, "no login to the built-in recorder\n");

  WindowParams params;
  params.rect = {0, 0, kWidth, kHeight};
  params.text = u"Four panes";
  HWND root = CreatePlatformWindow(params, &EventWindowProc);
  SetWindowBackground(root, RGB(40, 40, 40));
  InvalidateRect(root, nullptr, TRUE);

  std::array<RECT, kPanes> cells{};
  CalcGridLayout(2, 2, 2, cells.data(), RECT{0, 0, kWidth, kHeight});
  std::array<std::unique_ptr<CBasicVideoDlg>, kPanes> panes;
  for (int i = 0; i < kPanes; ++i) {
    auto pane = std::make_unique<CBasicVideoDlg>();
    PaneLook look;
    look.kind = PANE_KIND_LIVE;
    look.channel = static_cast<std::uint8_t>(i);
    look.position = static_cast<std::uint8_t>(i);
    look.borderWidth = 2;
    look.borderColor = 0xFF303030;
    look.selectedColor = 0xFF00C000;
    look.titleShown = 1;
    look.titleHeight = 18;
    look.titleColor = 0xFF202838;
    look.titleText = u"CH";
    look.idleText = u"No video";
    look.eventWindow = root;
    pane->SetLook(look);
    pane->ApplyProportion(1);
    pane->SetSurfaceColor(0xFF101010);
    pane->Create(root, cells[i]);
    pane->SetSelected(i == 0);
    pane->SetFisheyeMode(options.fisheye ? i : 0);
    if (loggedIn) pane->StartLive(deviceId, options.fisheye ? 1 : 0);
    panes[i] = std::move(pane);
  }
  const bool playing =
      loggedIn && PumpUntil(
                      [&] {
                        for (auto& pane : panes) {
                          std::vector<uint8_t> bgra;
                          int w = 0, h = 0, n = 0;
                          if (!KxPlayTestLastPicture(pane->Surface().m_hWnd, bgra, w, h, &n) || n < options.frames)
                            return false;
                        }
                        return true;
                      },
                      std::chrono::seconds(20));
  if (!playing) std::fprintf(stderr, "not every pane showed %d pictures\n", options.frames);
  if (playing && options.overlays) ShowOverlays(panes);
  PumpMessages();
  const bool saved = SaveWindowPng(root, options.shot);
  if (!saved) std::fprintf(stderr, "screenshot not saved: %s\n", options.shot.c_str());
  else std::fprintf(stderr, "screenshot: %s\n", options.shot.c_str());
  if (options.show) ShowUntilClosed(root);

  for (auto& pane : panes) {
    pane->StopLive();
    pane.reset();
  }
  DestroyWindow(root);
  GetDeviceSessionMap()->StopAll();
  KxNetRelease();
  KxPlayDeinitPlayLib();
  return playing && saved ? 0 : 1;
}
